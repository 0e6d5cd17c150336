#!/usr/bin/env python3
"""Answers a player's support ticket on the service's operator page in headless Chromium, as an
operator would.

    operator_answer.py OPERATOR_URL NEEDLE ANSWER [--screenshot FILE]

Waits for the open ticket whose messages contain NEEDLE (with its attached picture loaded when it
has one), types ANSWER, sends it and waits until the page shows it. Prints "ANSWERED <ticket id>"
and exits 0 on success.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ludo_browser import Browser, watchdog  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


def ticket_with(browser, needle):
    for section in browser.driver.find_elements(By.CSS_SELECTOR, "section.ticket"):
        if needle in section.text:
            return section
    return None


def pictures_loaded(section):
    return all(img.get_attribute("complete") == "true" and int(img.get_attribute("naturalWidth") or 0) > 0
               for img in section.find_elements(By.TAG_NAME, "img"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("needle")
    parser.add_argument("answer")
    parser.add_argument("--screenshot", help="a picture of the ticket before the answer")
    args = parser.parse_args()
    watchdog(90)
    with Browser(width=900, height=1200) as browser:
        section = None
        for _ in range(20):
            # The list is read when the page loads: a message that is not there yet needs a reload.
            browser.open(args.url)
            browser.wait_until(lambda: browser.find("body").get_attribute("data-loaded") == "true")
            section = ticket_with(browser, args.needle)
            if section:
                break
            time.sleep(1)
        if not section:
            print("NO TICKET")
            return 1
        browser.wait_until(lambda: pictures_loaded(ticket_with(browser, args.needle)))
        ticket = section.get_attribute("id").split("-", 1)[1]
        if args.screenshot:
            browser.screenshot(args.screenshot)
        browser.find("#answer-" + ticket).send_keys(args.answer)
        browser.click("#send-" + ticket)
        browser.wait_until(lambda: any(
            args.answer in bubble.text
            for bubble in browser.driver.find_elements(By.CSS_SELECTOR, "#ticket-%s .msg.support" % ticket)))
        print("ANSWERED " + ticket)
        return 0


if __name__ == "__main__":
    sys.exit(main())
