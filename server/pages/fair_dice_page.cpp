// The fair dice page's document. Everything a player pastes is shown as text, never as markup.
#include "server/pages/fair_dice_page.h"

namespace Kelmir::Server {

// The returned text is a string literal, so it lives as long as the program and the caller must
// not free it. The page's script repeats the recipe described in fair_dice.h: message prefix, byte
// bound and draw numbering have to stay the same on both sides, or honest matches would fail here.
// run() parses the record, check() tests the seeds and then each roll, and a callback adds one
// table row per recomputed die. The row is added before the comparison, so the first wrong die is
// still shown, marked red, and the check stops there.
const char* FairDicePageHtml() {
    // A raw literal does no escape processing, so the "\n" in recordText reaches the browser as
    // script. deriveDie takes the first byte below 252, the largest multiple of 6 that fits in a
    // byte, which keeps the faces equally likely: byte 100 gives 100 % 6 + 1 = 5, byte 253 is
    // skipped. The seeds are sorted by seat before they are joined, because their order is part of
    // the message. For a dealt record with seats 0 and 2, the third die of seat 2 (n = 2, index 1)
    // must be draw 2 * 2 + 1 + 1 = 6.
    return R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Ludo Velmora - Check a match's dice</title>
<style>
body{font-family:sans-serif;max-width:760px;margin:24px auto;padding:0 12px;color:#1d1b2f}
h1{color:#5b2bd6;font-size:1.5em}textarea{width:100%;height:160px;font-family:monospace;font-size:12px}
button{background:#5b2bd6;color:#fff;border:0;border-radius:20px;padding:10px 24px;font-size:1em}
#verdict{font-weight:bold;margin:16px 0}#verdict[data-verdict=verified]{color:#1e8e3e}
#verdict[data-verdict=failed]{color:#c62828}table{border-collapse:collapse;font-size:12px}
td,th{padding:2px 8px;text-align:right;font-family:monospace}td.code{text-align:left}
tr.bad{background:#fde2e2}table{width:100%}td.code{word-break:break-all}label{display:inline-block;margin:8px 12px 8px 0}
</style></head><body>
<h1>Check a match's dice</h1>
<p>Paste the dice record from the app's <b>Seeds</b> view (or a whole app log). This page recomputes
every die in your browser from the seeds, with the recipe the fairness page explains; it sends
nothing anywhere.</p>
<textarea id="record" spellcheck="false" placeholder='{"serverSeedHash":"...","serverSeed":"...","clientSeeds":[...],"diceRolls":[...]}'></textarea>
<div><label>Your seat <input id="seat" size="2"></label><label>Your seed <input id="seed" size="34"></label></div>
<button id="verify" type="button">Check the dice</button>
<div id="verdict" data-verdict="none"></div>
<div id="seeds"></div>
<table id="rolls"><thead><tr><th>roll</th><th>seat</th><th>code (HMAC-SHA-256)</th><th>die</th><th>played</th></tr></thead><tbody></tbody></table>
<script>
"use strict";
const enc = new TextEncoder();
const hex = (buf) => Array.from(new Uint8Array(buf), (b) => b.toString(16).padStart(2, "0")).join("");

function recordText(text) {
  const at = text.lastIndexOf("Dice record: ");
  if (at < 0) return text;
  return text.slice(at + 13).split("\n")[0];
}

async function deriveDie(key, prefix, number) {
  const message = prefix + number;
  for (let round = 0; round < 1000; round++) {
    const text = round === 0 ? message : message + ":" + round;
    const code = new Uint8Array(await crypto.subtle.sign("HMAC", key, enc.encode(text)));
    for (const byte of code) if (byte < 252) return { die: (byte % 6) + 1, code: round === 0 ? hex(code) : "" };
  }
  return { die: 0, code: "" };
}

async function check(record, seat, seed, row) {
  const rolls = Array.isArray(record.diceRolls) ? record.diceRolls : [];
  const count = rolls.length;
  const fail = (roll, reason) => ({ verified: false, roll, count, reason });
  if (count === 0) return { verified: false, roll: 0, count, reason: "No dice to check in this record." };
  const commitment = String(record.serverSeedHash || ""), serverSeed = String(record.serverSeed || "");
  if (!commitment) return fail(1, "The game server made no commitment to its seed before your seed was due.");
  if (!serverSeed) return fail(1, "The game server did not reveal its seed after the match.");
  if (hex(await crypto.subtle.digest("SHA-256", enc.encode(serverSeed))) !== commitment)
    return fail(1, "The revealed server seed is not the one the game server committed to.");
  const seats = (Array.isArray(record.clientSeeds) ? record.clientSeeds : []).slice()
    .sort((a, b) => (a.playerId || 0) - (b.playerId || 0));
  const index = new Map();
  for (let i = 0; i < seats.length; i++) {
    if (index.has(seats[i].playerId || 0)) return fail(1, "The record names a seat's client seed twice.");
    index.set(seats[i].playerId || 0, i);
  }
  if (seat !== null) {
    const own = seats.find((s) => (s.playerId || 0) === seat);
    if (!own || String(own.clientSeed || "") !== seed) return fail(1, "Your client's seed was not used for the dice.");
  }
  const prefix = seats.map((s) => String(s.clientSeed || "") + ":").join("");
  const key = await crypto.subtle.importKey("raw", enc.encode(serverSeed), { name: "HMAC", hash: "SHA-256" }, false, ["sign"]);
  const played = new Map();
  for (let i = 0; i < count; i++) {
    const roll = rolls[i], shown = i + 1, number = roll.rollNumber || 0, player = roll.playerId || 0;
    if (record.dealt) {
      if (!index.has(player)) return fail(shown, "Roll " + shown + " names a seat without a seed.");
      const n = played.get(player) || 0;
      played.set(player, n + 1);
      if (number !== n * seats.length + index.get(player) + 1)
        return fail(shown, "Roll " + shown + " is not the next die the seeds dealt its seat.");
    } else if (number !== shown) {
      return fail(shown, "Roll " + shown + " is missing from the record.");
    }
    const derived = await deriveDie(key, prefix, number);
    row(number, player, derived.code, derived.die, roll.dice);
    if (derived.die !== roll.dice)
      return fail(shown, "The seeds give a " + derived.die + ", the match rolled a " + roll.dice + ".");
  }
  return { verified: true, roll: 0, count, reason: "" };
}

function cell(tr, text, cls) {
  const td = document.createElement("td");
  td.textContent = String(text);
  if (cls) td.className = cls;
  tr.appendChild(td);
}

async function run() {
  const verdict = document.getElementById("verdict");
  const body = document.querySelector("#rolls tbody");
  body.textContent = "";
  document.getElementById("seeds").textContent = "";
  verdict.dataset.verdict = "running";
  verdict.textContent = "Checking...";
  let record;
  try {
    record = JSON.parse(recordText(document.getElementById("record").value));
    if (!record || typeof record !== "object") throw new Error("not an object");
  } catch (e) {
    verdict.dataset.verdict = "unreadable";
    verdict.textContent = "This is not a dice record: " + e.message;
    return;
  }
  if (!window.crypto || !crypto.subtle) {
    verdict.dataset.verdict = "unreadable";
    verdict.textContent = "This browser cannot compute the codes here (Web Crypto needs a secure page).";
    return;
  }
  const seatText = document.getElementById("seat").value.trim(), seed = document.getElementById("seed").value.trim();
  const seat = seatText === "" ? null : Number(seatText);
  const seeds = (record.clientSeeds || []).map((s) => "seat " + (s.playerId || 0) + ": " +
    (s.clientSeed || "no seed") + (s.source === "service" ? " (from the service, for a bot)" : ""));
  document.getElementById("seeds").textContent = "Client seeds: " + seeds.join(", ");
  const result = await check(record, seat, seed, (number, player, code, die, dice) => {
    const tr = document.createElement("tr");
    if (die !== dice) tr.className = "bad";
    cell(tr, number); cell(tr, player); cell(tr, code, "code"); cell(tr, die); cell(tr, dice);
    body.appendChild(tr);
  });
  verdict.dataset.verdict = result.verified ? "verified" : (result.roll ? "failed" : "none");
  verdict.dataset.roll = String(result.roll);
  verdict.textContent = result.verified ? "Dice verified: all " + result.count + " rolls follow from the seeds."
    : result.roll ? "Dice check failed at roll " + result.roll + ": " + result.reason : result.reason;
}

document.getElementById("verify").addEventListener("click", run);
// A linked record: "#record=" followed by the record, URL-encoded.
if (location.hash.startsWith("#record=")) {
  try { document.getElementById("record").value = decodeURIComponent(location.hash.slice(8)); } catch (e) {}
  run();
}
</script></body></html>
)HTML";
}

}  // namespace Kelmir::Server
