#!/usr/bin/env python3
"""Pays or cancels an order on the service's checkout page in headless Chromium, as a payer would.

    checkout.py pay|cancel URL [--screenshot FILE]

Prints the order's state the page shows afterwards ("PAID", "CANCELLED", ...) and exits 0 when
it is the one asked for. End-to-end tests run it when the client hands out a checkout address.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ludo_browser import Browser, watchdog  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=["pay", "cancel"])
    parser.add_argument("url")
    parser.add_argument("--screenshot", help="a picture of the page before the click")
    args = parser.parse_args()
    watchdog(90)
    with Browser() as browser:
        browser.open(args.url)
        browser.wait_until(lambda: browser.has("#order"))
        if args.screenshot:
            browser.screenshot(args.screenshot)
        if browser.find("#order").get_attribute("data-status") != "PENDING":
            print(browser.find("#order").get_attribute("data-status"))
            return 1
        browser.click("#" + args.action)
        wanted = "PAID" if args.action == "pay" else "CANCELLED"
        browser.wait_until(lambda: browser.has("#order") and
                           browser.find("#order").get_attribute("data-status") != "PENDING")
        status = browser.find("#order").get_attribute("data-status")
        print(status)
        return 0 if status == wanted else 1


if __name__ == "__main__":
    sys.exit(main())
