// The operator page. Every text from a ticket is put in with textContent, so nothing a player
// writes is read as markup.
#include "server/pages/operator_page.h"

#include <algorithm>

#include "server/pages/checkout_page.h"

namespace Kelmir::Server {

// Extends the checkout's policy with what this page needs on top: connect-src lets its script
// fetch the operator operations, and img-src lets it show attached pictures. It must be given the
// same nonce as OperatorPageHtml for the same response, or the browser refuses to run the script.
std::string OperatorPagePolicy(const std::string& nonce, const std::string& pictureOrigin) {
    // img-src has to stay the last directive, because the picture origin is appended to the end of
    // this string. A directive added after it would receive the origin instead.
    std::string policy = CheckoutPage::SecurityPolicy(nonce) + "; connect-src 'self'; img-src 'self'";
    // A configured address, but still kept to what a source expression may hold.
    const bool plain =
        !pictureOrigin.empty() && std::none_of(pictureOrigin.begin(), pictureOrigin.end(), [](char c) {
            // A semicolon would start a new directive, a comma a new policy, a quote a keyword
            // such as 'self', and a space or control character a second source. The cast matters
            // where char is signed: bytes above 127 would be negative there and count as below a
            // space.
            return c == ';' || c == ',' || c == '\'' || c == '"' || static_cast<unsigned char>(c) <= ' ';
        });
    // An empty or refused origin is left out without an error; the page then shows only pictures
    // from the service's own origin.
    if (plain) policy += " " + pictureOrigin;
    return policy;
}

// The nonce is put between two raw literals, into the script tag's attribute, exactly as given.
// Once it runs, the script calls load(), which fetches the open tickets and hands them to
// render(), and render() rebuilds the whole list. The send and close buttons post their operation
// and then call load() again, so the page shows the service's state and not a local guess. A
// refused post throws with the service's message, which ends up in the status line.
std::string OperatorPageHtml(const std::string& nonce) {
    return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Kelmir Ludo support desk</title>
<style>
  body { font-family: Inter, sans-serif; background: #F3F0FA; color: #1F1B2E; margin: 0; }
  header { background: #4624A1; color: #fff; padding: 16px 24px; font-size: 22px; font-weight: 600;
           display: flex; justify-content: space-between; align-items: center; }
  main { padding: 16px 24px; max-width: 860px; }
  .ticket { background: #fff; border-radius: 16px; padding: 16px; margin-bottom: 16px; }
  .ticket h2 { font-size: 18px; margin: 0 0 8px; color: #4624A1; }
  .msg { padding: 8px 12px; border-radius: 12px; margin: 6px 0; max-width: 75%; white-space: pre-wrap; }
  .msg.user { background: #E6DFF7; }
  .msg.support { background: #FFF4CC; margin-left: auto; }
  .msg time { display: block; font-size: 12px; color: #6B6580; }
  .msg img { display: block; max-width: 240px; border-radius: 8px; margin-top: 6px; }
  textarea { width: 100%; box-sizing: border-box; min-height: 64px; font: inherit; }
  button { background: #FFC700; border: 0; border-radius: 20px; padding: 8px 20px; font: inherit; cursor: pointer; }
  button.close { background: #E4E0EE; margin-left: 8px; }
  #status { color: #E53935; min-height: 20px; }
</style>
</head>
<body>
<header>Support desk: open tickets <button id="refresh" class="close">Refresh</button></header>
<main>
<div id="status"></div>
<div id="tickets"></div>
</main>
<script nonce=")html" +
           nonce + R"html(">
"use strict";
const statusLine = document.getElementById("status");
async function post(path, body) {
  const response = await fetch(path, {method: "POST", headers: {"Content-Type": "application/json"},
                                      body: JSON.stringify(body)});
  const answer = await response.json();
  if (!answer.success) throw new Error(answer.msg || "Refused");
  return answer;
}
function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}
function render(tickets) {
  const list = document.getElementById("tickets");
  list.replaceChildren();
  if (tickets.length === 0) list.append(element("p", "", "No open tickets."));
  for (const t of tickets) {
    const card = element("section", "ticket");
    card.id = "ticket-" + t.id;
    card.append(element("h2", "", "#" + t.id + " \u00b7 " + (t.username || ("user " + t.user_id))));
    for (const m of t.messages) {
      const bubble = element("div", "msg " + (m.user_id > 0 ? "user" : "support"), m.message);
      bubble.dataset.messageId = m.id;
      bubble.append(element("time", "", m.created_at));
      if (m.file) {
        const picture = element("img");
        picture.alt = "attached picture";
        picture.src = m.file;
        bubble.append(picture);
      }
      card.append(bubble);
    }
    const answer = element("textarea");
    answer.id = "answer-" + t.id;
    answer.placeholder = "Write the answer";
    const send = element("button", "", "Send answer");
    send.id = "send-" + t.id;
    send.onclick = async () => {
      if (!answer.value.trim()) return;
      try { await post("/operator/answer", {ticket_id: t.id, message: answer.value}); load(); }
      catch (e) { statusLine.textContent = e.message; }
    };
    const close = element("button", "close", "Close ticket");
    close.id = "close-" + t.id;
    close.onclick = async () => {
      try { await post("/operator/close", {ticket_id: t.id}); load(); }
      catch (e) { statusLine.textContent = e.message; }
    };
    card.append(answer, send, close);
    list.append(card);
  }
  document.body.dataset.loaded = "true";
}
async function load() {
  try {
    const answer = await (await fetch("/operator/tickets")).json();
    statusLine.textContent = "";
    render(answer.data.tickets);
  } catch (e) { statusLine.textContent = "Could not load the tickets: " + e.message; }
}
document.getElementById("refresh").addEventListener("click", load);
load();
</script>
</body>
</html>
)html";
}

}  // namespace Kelmir::Server
