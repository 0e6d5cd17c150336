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


# Read in one script each time: the page redraws its list after every post, so element handles
# kept across calls may go stale.
def ticket_with(browser, needle):
    return browser.driver.execute_script(
        "for (const t of document.querySelectorAll('section.ticket'))"
        "  if (t.textContent.includes(arguments[0])) return t.id.split('-')[1];"
        "return null;", needle)


def pictures_loaded(browser, ticket):
    return browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('#ticket-' + arguments[0] + ' img'))"
        "  .every(i => i.complete && i.naturalWidth > 0);", ticket)


def answered(browser, ticket, answer):
    return browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('#ticket-' + arguments[0] + ' .msg.support'))"
        "  .some(m => m.textContent.includes(arguments[1]));", ticket, answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("needle")
    parser.add_argument("answer")
    parser.add_argument("--screenshot", help="a picture of the ticket before the answer")
    args = parser.parse_args()
    watchdog(90)
    with Browser(width=900, height=1200) as browser:
        ticket = None
        for _ in range(20):
            # The list is read when the page loads: a message that is not there yet needs a reload.
            browser.open(args.url)
            browser.wait_until(lambda: browser.find("body").get_attribute("data-loaded") == "true")
            ticket = ticket_with(browser, args.needle)
            if ticket:
                break
            time.sleep(1)
        if not ticket:
            print("NO TICKET")
            return 1
        browser.wait_until(lambda: pictures_loaded(browser, ticket))
        if args.screenshot:
            browser.screenshot(args.screenshot)
        browser.find("#answer-" + ticket).send_keys(args.answer)
        browser.click("#send-" + ticket)
        browser.wait_until(lambda: answered(browser, ticket, args.answer))
        print("ANSWERED " + ticket)
        return 0


if __name__ == "__main__":
    sys.exit(main())
