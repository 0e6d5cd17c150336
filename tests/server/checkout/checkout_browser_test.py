#!/usr/bin/env python3
"""The service's checkout page in a real headless Chromium on loopback: paying, cancelling, paying
an order that a second tab already paid, the same without script, and an unknown order.

Run by CTest with LUDO_SERVER set; LUDO_SCREENSHOTS names a folder for the page's pictures.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "browser"))
from ludo_browser import Browser, Service, watchdog  # noqa: E402

RUPEE = "\u20b9"


class CheckoutInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()
        cls.browser = Browser()
        cls.token = cls.service.sign_in("9999999999")  # the seeded player: 1000 rupees of deposit

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.service.close()

    def order(self, amount):
        answer = self.service.post("payment/add-money", {"amount": amount, "promo": ""}, self.token)
        self.assertTrue(answer["success"], answer)
        return answer["data"]

    def wallet(self):
        return self.service.post("wallet/details", {}, self.token)["data"]

    def status_of(self, order):
        path = order["checkout_url"][len(self.service.url):]
        return self.service.get(path + "/status")["data"]

    def page_status(self, browser=None):
        browser = browser or self.browser
        return browser.find("#order").get_attribute("data-status")

    def settled(self, browser=None):
        browser = browser or self.browser
        browser.wait_until(lambda: browser.has("#order") and self.page_status(browser) != "PENDING")
        return self.page_status(browser)

    def test_pay(self):
        before = self.wallet()["main_balance"]
        order = self.order(500)
        self.browser.open(order["checkout_url"])
        self.assertEqual(self.page_status(), "PENDING")
        self.assertEqual(self.browser.text("#amount"), RUPEE + "500")
        self.assertEqual(self.browser.text("#order-id"), order["order_id"])
        self.assertEqual(self.browser.text("#pay"), "Pay " + RUPEE + "500")
        # The script counts down to the order's expiry.
        self.browser.wait_until(lambda: self.browser.text("#expires").startswith("Expires in 29:"))
        if os.environ.get("LUDO_SCREENSHOTS"):
            self.browser.screenshot(os.path.join(os.environ["LUDO_SCREENSHOTS"], "checkout.png"))
        self.browser.click("#pay")
        self.assertEqual(self.settled(), "PAID")
        self.assertEqual(self.browser.text("#title"), "Payment successful")
        self.assertFalse(self.browser.has("#pay"))
        self.assertEqual(self.wallet()["main_balance"], before + 500)
        self.assertEqual(self.status_of(order)["txStatus"], "SUCCESS")

    def test_cancel(self):
        before = self.wallet()["main_balance"]
        order = self.order(250.5)
        self.browser.open(order["checkout_url"])
        self.assertEqual(self.browser.text("#amount"), RUPEE + "250.50")
        self.browser.click("#cancel")
        self.assertEqual(self.settled(), "CANCELLED")
        self.assertEqual(self.browser.text("#title"), "Payment cancelled")
        self.assertEqual(self.wallet()["main_balance"], before)
        self.assertEqual(self.status_of(order)["txStatus"], "CANCELLED")

    def test_paying_a_paid_order_again_changes_nothing(self):
        before = self.wallet()
        order = self.order(300)
        driver = self.browser.driver
        first = driver.current_window_handle
        self.browser.open(order["checkout_url"])
        driver.switch_to.new_window("tab")
        try:
            self.browser.open(order["checkout_url"])
            self.browser.click("#pay")
            self.assertEqual(self.settled(), "PAID")
            # The first tab still shows the order as open; its pay button is a second try.
            driver.switch_to.window(first)
            self.assertEqual(self.page_status(), "PENDING")
            self.browser.click("#pay")
            self.browser.wait_until(lambda: self.browser.has("#notice"))
            self.assertIn("already paid", self.browser.text("#notice"))
            self.assertEqual(self.page_status(), "PAID")
            # A reload of the paid page offers nothing to pay.
            self.browser.open(order["checkout_url"])
            self.assertFalse(self.browser.has("#pay"))
        finally:
            for handle in driver.window_handles:
                if handle != first:
                    driver.switch_to.window(handle)
                    driver.close()
            driver.switch_to.window(first)
        after = self.wallet()
        self.assertEqual(after["main_balance"], before["main_balance"] + 300)
        self.assertEqual(after["total_deposits"], before["total_deposits"] + 300)

    def test_unknown_order_shows_an_error_page(self):
        before = self.wallet()["main_balance"]
        self.browser.open(self.service.url + "/checkout/cs_" + "0" * 32)
        self.assertEqual(self.page_status(), "ERROR")
        self.assertEqual(self.browser.text("#title"), "Payment link not valid")
        self.assertFalse(self.browser.has("#pay"))
        self.assertEqual(self.wallet()["main_balance"], before)

    def test_without_script_the_forms_still_pay_and_cancel(self):
        with Browser(javascript=False) as plain:
            before = self.wallet()["main_balance"]
            paid, cancelled = self.order(400), self.order(150)
            plain.open(paid["checkout_url"])
            self.assertEqual(plain.text("#expires"), "Expires in 29 min")  # the page's own text
            plain.click("#pay")
            self.assertEqual(self.settled(plain), "PAID")
            plain.open(cancelled["checkout_url"])
            plain.click("#cancel")
            self.assertEqual(self.settled(plain), "CANCELLED")
            self.assertEqual(self.wallet()["main_balance"], before + 400)


if __name__ == "__main__":
    watchdog(150)
    unittest.main(verbosity=2)
