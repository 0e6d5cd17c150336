// The fair dice page: one HTML document the service serves at "/fair-dice" (stable, no sign-in)
// that checks a match's dice in the player's own browser with Web Crypto, from the record the
// app's seeds view gives (pasted, or linked as "#record=" + the record). It runs the recipe of
// docs/FAIRNESS.md itself, so it trusts nothing the service says about the match.
#pragma once

namespace Kelmir::Server {

const char* FairDicePageHtml();

}  // namespace Kelmir::Server
