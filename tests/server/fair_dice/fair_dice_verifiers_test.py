#!/usr/bin/env python3
"""The three dice verifiers agree: ludo-verify-dice (the app's own check), verify_dice.py beside
it (Python's standard library only) and the service's /fair-dice page (Web Crypto in headless
Chromium) give the same verdict and name the same roll on the same records: the worked example
of docs/FAIRNESS.md, a dealt (move mode) match, and each of them spoiled.

Run by CTest with LUDO_SERVER, LUDO_VERIFY_DICE and LUDO_SOURCE_DIR set.
"""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("LUDO_SOURCE_DIR", os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support", "browser"))
sys.path.insert(0, os.path.join(SOURCE, "tools", "verify_dice"))
from ludo_browser import Browser, Service, watchdog  # noqa: E402
from fair_dice_page import page_verdict  # noqa: E402
import verify_dice  # noqa: E402

OWN_SEED = "a1b2c3d4e5f60718"


def worked_example():
    page = open(os.path.join(SOURCE, "docs", "FAIRNESS.md"), encoding="utf-8").read()
    return json.loads(re.search(r"```json\n(.*?)```", page, re.S).group(1))


def dealt_match(example):
    """Seat 0 plays two dice for each of seat 2's, each from its own dealt stack."""
    record = copy.deepcopy(example)
    record["dealt"] = True
    seeds = [s["clientSeed"] for s in sorted(record["clientSeeds"], key=lambda s: s["playerId"])]
    played, rolls = [0, 0], []
    for i in range(24):
        k = 1 if i % 3 == 2 else 0
        number = played[k] * 2 + k + 1
        played[k] += 1
        rolls.append({"rollNumber": number, "playerId": 2 * k,
                      "dice": verify_dice.derive_die(record["serverSeed"], seeds, number)})
    record["diceRolls"] = rolls
    return record


class VerifiersAgree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()
        cls.browser = Browser()
        cls.dir = tempfile.mkdtemp(prefix="ludo-dice-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.service.close()

    def verdicts(self, name, record, seat=None, seed=None):
        text = json.dumps(record)
        path = os.path.join(self.dir, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        own = [] if seat is None else ["--seat", str(seat), "--seed", seed]
        tool = subprocess.run([os.environ["LUDO_VERIFY_DICE"], "--quiet"] + own + [path],
                              capture_output=True, text=True)
        script = os.path.join(SOURCE, "tools", "verify_dice", "verify_dice.py")
        python = subprocess.run([sys.executable, script, "--quiet"] + own + [path], capture_output=True, text=True)
        page, roll, said = page_verdict(self.browser, self.service.url, text, seat, seed)
        if os.environ.get("LUDO_SCREENSHOTS"):
            self.browser.screenshot(os.path.join(os.environ["LUDO_SCREENSHOTS"], name + ".png"))
        return tool, python, (page, roll, said)

    def expect_agree(self, name, record, bad_roll, seat=None, seed=None):
        tool, python, (page, roll, said) = self.verdicts(name, record, seat, seed)
        if bad_roll == 0:
            self.assertEqual(tool.returncode, 0, tool.stdout)
            self.assertEqual(python.returncode, 0, python.stdout)
            self.assertEqual(page, "verified", said)
            count = len(record["diceRolls"])
            for said_by in (tool.stdout.strip(), python.stdout.strip(), said):
                self.assertEqual(said_by, "Dice verified: all %d rolls follow from the seeds." % count)
        else:
            head = "Dice check failed at roll %d" % bad_roll
            self.assertEqual(tool.returncode, 1, tool.stdout)
            self.assertEqual(python.returncode, 1, python.stdout)
            self.assertEqual(page, "failed", said)
            self.assertEqual(roll, bad_roll, said)
            for said_by in (tool.stdout, python.stdout, said):
                self.assertTrue(said_by.startswith(head), "%s: %s" % (name, said_by))

    def test_the_worked_example_and_a_dealt_match_verify(self):
        example = worked_example()
        self.expect_agree("example", example, 0, seat=0, seed=OWN_SEED)
        self.expect_agree("dealt", dealt_match(example), 0)

    def test_every_spoiled_record_fails_at_the_same_roll(self):
        example = worked_example()
        cases = []
        changed = copy.deepcopy(example)
        changed["diceRolls"][1]["dice"] = changed["diceRolls"][1]["dice"] % 6 + 1
        cases.append(("changed_die", changed, 2, None, None))
        seed = copy.deepcopy(example)
        seed["serverSeed"] = "4" + seed["serverSeed"][1:]
        cases.append(("changed_server_seed", seed, 1, None, None))
        cases.append(("someone_elses_seed", example, 1, 0, "1234"))
        dealt = dealt_match(example)
        swapped = copy.deepcopy(dealt)
        swapped["diceRolls"][4], swapped["diceRolls"][6] = swapped["diceRolls"][6], swapped["diceRolls"][4]
        cases.append(("dealt_out_of_order", swapped, 5, None, None))
        as_rolled = copy.deepcopy(dealt)
        as_rolled["dealt"] = False
        cases.append(("dealt_read_as_rolled", as_rolled, 2, None, None))
        for name, record, bad, seat, own in cases:
            with self.subTest(name):
                self.expect_agree(name, record, bad, seat, own)

    def test_a_linked_record_is_checked_on_opening(self):
        import urllib.parse
        self.browser.open(self.service.url + "/fair-dice#record=" + urllib.parse.quote(json.dumps(worked_example())))
        verdict = self.browser.find("#verdict")
        self.browser.wait_until(lambda: verdict.get_attribute("data-verdict") == "verified")
        # Pasted text is shown as text: a seed with markup stays inert.
        record = worked_example()
        record["clientSeeds"][1]["clientSeed"] = "<img src=x onerror=alert(1)>"
        page, _, _ = page_verdict(self.browser, self.service.url, json.dumps(record))
        self.assertEqual(page, "failed")
        self.assertFalse(self.browser.has("#seeds img"))


if __name__ == "__main__":
    watchdog(170)
    unittest.main(verbosity=2)
