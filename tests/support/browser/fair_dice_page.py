"""The service's fair dice page in a browser: pastes a dice record, presses the check and reads
the verdict the page computed with Web Crypto.

    from fair_dice_page import page_verdict
    verdict, roll, text = page_verdict(browser, service_url, record_text, seat=0, seed="...")

Run as a program it checks one record file and answers in its exit status (0 verified, 1 not):
    fair_dice_page.py SERVICE_URL RECORD_FILE [--seat N --seed S]
"""

import argparse
import os
import sys


def page_verdict(browser, service_url, record_text, seat=None, seed=None):
    """("verified" | "failed" | "none" | "unreadable", the failed roll or 0, the verdict's text)."""
    browser.open(service_url + "/fair-dice")
    browser.driver.execute_script(
        "document.getElementById('record').value = arguments[0];"
        "document.getElementById('seat').value = arguments[1];"
        "document.getElementById('seed').value = arguments[2];",
        record_text, "" if seat is None else str(seat), seed or "")
    browser.click("#verify")
    verdict = browser.find("#verdict")
    browser.wait_until(lambda: verdict.get_attribute("data-verdict") not in ("none", "running")
                       or verdict.text not in ("", "Checking..."))
    return (verdict.get_attribute("data-verdict"), int(verdict.get_attribute("data-roll") or 0), verdict.text)


def main(argv):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from ludo_browser import Browser, watchdog

    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("record")
    parser.add_argument("--seat", type=int)
    parser.add_argument("--seed")
    parser.add_argument("--screenshot")
    args = parser.parse_args(argv)
    watchdog(120)
    with open(args.record, encoding="utf-8") as f:
        text = f.read()
    with Browser() as browser:
        verdict, _, said = page_verdict(browser, args.url, text, args.seat, args.seed)
        if args.screenshot:
            browser.screenshot(args.screenshot)
    print(said)
    return 0 if verdict == "verified" else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
