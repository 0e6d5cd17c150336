#!/usr/bin/env python3
"""verify_dice.py: checks a Ludo Velmora match's dice from its seeds and rolls, with nothing but
Python's standard library (hashlib, hmac, json). It reads the same record as ludo-verify-dice
beside it (the app's "Dice record: {...}" log line, or the JSON itself) and follows
docs/FAIRNESS.md:

    code of roll n = HMAC-SHA-256(key = server seed, "clientSeed:clientSeed:...:n")
    die            = 1 + (first byte of the code below 252) % 6
    dealt dice     : value p of the k-th of s seats (move and tournament modes) is roll p * s + k + 1

usage: verify_dice.py [--seat N --seed S] [--quiet] [FILE]
Exit status: 0 dice verified, 1 a roll does not match, 2 the record could not be read.
"""

import argparse
import hashlib
import hmac
import json
import sys


def derive_die(server_seed, client_seeds, number):
    message = "".join(seed + ":" for seed in client_seeds) + str(number)
    for round_ in range(1000):
        text = message if round_ == 0 else message + ":" + str(round_)
        code = hmac.new(server_seed.encode(), text.encode(), hashlib.sha256).digest()
        for byte in code:
            if byte < 252:  # 252 = 6 * 42: below it every face has 42 byte values
                return byte % 6 + 1
    return 0


def roll_code(server_seed, client_seeds, number):
    message = "".join(seed + ":" for seed in client_seeds) + str(number)
    return hmac.new(server_seed.encode(), message.encode(), hashlib.sha256).hexdigest()


def record_text(text):
    """The JSON after the last "Dice record: " in a log, or the whole text."""
    at = text.rfind("Dice record: ")
    if at < 0:
        return text
    return text[at + len("Dice record: "):].split("\n", 1)[0]


def check(record, seat=None, seed=None):
    """(verified, first bad roll or 0, rolls, reason) for a parsed record."""
    rolls = record.get("diceRolls") or []
    count = len(rolls)
    if count == 0:
        return False, 0, 0, "No dice to check in this record."
    commitment = record.get("serverSeedHash") or ""
    server_seed = record.get("serverSeed") or ""
    if not commitment:
        return False, 1, count, "The game server made no commitment to its seed before your seed was due."
    if not server_seed:
        return False, 1, count, "The game server did not reveal its seed after the match."
    if hashlib.sha256(server_seed.encode()).hexdigest() != commitment:
        return False, 1, count, "The revealed server seed is not the one the game server committed to."
    seats = sorted(record.get("clientSeeds") or [], key=lambda s: s.get("playerId", 0))
    index = {}
    for i, s in enumerate(seats):
        if s.get("playerId", 0) in index:
            return False, 1, count, "The record names a seat's client seed twice."
        index[s.get("playerId", 0)] = i
    client_seeds = [s.get("clientSeed") or "" for s in seats]
    if seat is not None:
        own = [s for s in seats if s.get("playerId", 0) == seat]
        if not own or (own[0].get("clientSeed") or "") != seed:
            return False, 1, count, "Your client's seed was not used for the dice."
    played = {}
    for i, roll in enumerate(rolls):
        shown = i + 1
        number = roll.get("rollNumber", 0)
        if record.get("dealt"):
            player = roll.get("playerId", 0)
            if player not in index:
                return False, shown, count, "Roll %d names a seat without a seed." % shown
            expected = played.get(player, 0) * len(seats) + index[player] + 1
            played[player] = played.get(player, 0) + 1
            if number != expected:
                return False, shown, count, "Roll %d is not the next die the seeds dealt its seat." % shown
        elif number != shown:
            return False, shown, count, "Roll %d is missing from the record." % shown
        die = derive_die(server_seed, client_seeds, number)
        if die != roll.get("dice"):
            return False, shown, count, "The seeds give a %d, the match rolled a %d." % (die, roll.get("dice"))
    return True, 0, count, ""


def main(argv):
    parser = argparse.ArgumentParser(description="Checks a match's dice from its seeds and rolls.")
    parser.add_argument("file", nargs="?", default="-")
    parser.add_argument("--seat", type=int)
    parser.add_argument("--seed")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)
    if (args.seat is None) != (args.seed is None):
        print("verify_dice.py: --seat and --seed go together", file=sys.stderr)
        return 2
    try:
        text = sys.stdin.read() if args.file == "-" else open(args.file, encoding="utf-8").read()
        record = json.loads(record_text(text))
        if not isinstance(record, dict):
            raise ValueError("not an object")
    except (OSError, ValueError) as error:
        print("verify_dice.py: not a dice record: %s" % error, file=sys.stderr)
        return 2
    if not args.quiet:
        server_seed = record.get("serverSeed") or ""
        print("Server seed      " + server_seed)
        print("Its SHA-256      " + hashlib.sha256(server_seed.encode()).hexdigest())
        print("Commitment       " + (record.get("serverSeedHash") or ""))
        seeds = sorted(record.get("clientSeeds") or [], key=lambda s: s.get("playerId", 0))
        for s in seeds:
            print("Client seed      seat %d: %s" % (s.get("playerId", 0), s.get("clientSeed") or "(none)"))
        client_seeds = [s.get("clientSeed") or "" for s in seeds]
        print("\nroll  seat  code (HMAC-SHA-256)" + " " * 47 + "die  rolled")
        for roll in record.get("diceRolls") or []:
            number = roll.get("rollNumber", 0)
            die = derive_die(server_seed, client_seeds, number)
            code = roll_code(server_seed, client_seeds, number)
            mark = "" if die == roll.get("dice") else "  <-"
            print("%4d  %4d  %s  %3d  %6d%s" % (number, roll.get("playerId", 0), code, die, roll.get("dice", 0), mark))
        print()
    verified, bad, count, reason = check(record, args.seat, args.seed)
    if verified:
        print("Dice verified: all %d rolls follow from the seeds." % count)
        return 0
    if bad:
        print("Dice check failed at roll %d: %s" % (bad, reason))
    else:
        print(reason)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
