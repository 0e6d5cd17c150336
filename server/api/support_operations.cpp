// The support chat of the REST service and the operator's loopback-only page.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/log.h"
#include "server/api/rest_call.h"
#include "server/api/secrets.h"
#include "server/net/log_value.h"
#include "server/net/multipart_form.h"
#include "server/pages/operator_page.h"

namespace Kelmir::Server {

using Engine::Log;
using Json = RestJson;
using namespace RestFields;

namespace {

// The operator answers as this desk account; the service has no operator accounts of its own.
constexpr int64_t DeskAdminId = 1;

size_t CharacterCount(const std::string& text) {
    // Counts the bytes that do not continue a UTF-8 character, so the limit is in code points
    // rather than bytes: "é" is C3 A9, of which only C3 counts, giving 1. The encoding itself is
    // not checked.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Lower(std::string text) {
    // As in any call of tolower, the byte must arrive as unsigned char, since negative values are
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

Json MessageJson(const SupportMessageRecord& m) {
    return Json{{"id", m.id},
                {"ticket_id", m.ticketId},
                {"admin_id", m.adminId},
                {"user_id", m.userId},
                {"message", m.message},
                {"file", m.file},
                {"status", m.status},
                {"created_at", DateText(m.createdAtMs)}};
}

// "20 MB", "512 KB".
std::string SizeText(int64_t bytes) {
    constexpr int64_t Mb = 1024 * 1024;
    // Both branches round to the nearest unit: 1572864 bytes become (1572864 + 524288) / 1048576 =
    // 2, so "2 MB", while 500 bytes become "0 KB".
    if (bytes >= Mb) return std::to_string((bytes + Mb / 2) / Mb) + " MB";
    return std::to_string((bytes + 512) / 1024) + " KB";
}

// Refused operations keep the status 200 by default and are told apart by success and err_code;
// other statuses are passed for requests turned away as such. A null data, which is what {} gives,
// leaves the field out, whereas Json::object() sends an empty one.
HttpResponse JsonAnswer(bool success, const std::string& msg, const std::string& errCode, const Json& data,
                        int status = 200) {
    Json out{{"success", success}, {"msg", msg}, {"err_code", errCode}};
    if (!data.is_null()) out["data"] = data;
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw on a message holding such bytes.
    return {status, "application/json", out.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

// "http://Host:80/x" -> {"http", "host"}: the scheme and the authority, lower case, without the
// scheme's default port.
std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    std::string text = Lower(url);
    // A text without "://" is taken as plain http, which also decides the default port removed
    // below.
    std::string scheme = "http";
    if (size_t at = text.find("://"); at != std::string::npos) {
        scheme = text.substr(0, at);
        text = text.substr(at + 3);
    }
    text = text.substr(0, text.find_first_of("/?#"));
    const std::string defaultPort = scheme == "https" ? ":443" : ":80";
    if (text.size() > defaultPort.size() &&
        text.compare(text.size() - defaultPort.size(), std::string::npos, defaultPort) == 0)
        text.resize(text.size() - defaultPort.size());
    return {scheme, text};
}

// Whether a Host header names the address of `url`.
bool SameHost(const std::string& host, const std::string& url) {
    // A Host header carries no scheme, so it borrows the one of url; that way "desk" and
    // "desk:443" both match an https address. An empty header matches nothing.
    auto [scheme, authority] = SchemeAndHost(url);
    return !host.empty() && SchemeAndHost(scheme + "://" + host).second == authority;
}

bool SameOrigin(const std::string& origin, const std::string& url) {
    // Scheme, host and port must all agree. An Origin of "null" turns into {"http", "null"} and so
    // does not match a desk under another name.
    return SchemeAndHost(origin) == SchemeAndHost(url);
}

// "http://127.0.0.1:8080/api" -> "http://127.0.0.1:8080".
std::string Origin(const std::string& url) {
    // The search for the slash starts behind "://", whose own slashes would otherwise end the text
    // too early. Without a path find returns npos and the whole url is kept; without a scheme the
    // result is empty.
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    return url.substr(0, url.find('/', start + 3));
}

}  // namespace

// Serves both directions of the chat: "new" returns what follows latest_id, "old" what precedes
// older_id. An "old" request without a positive older_id is answered with an empty list rather
// than an error.
void RestService::SupportMessages(Call& call) {
    std::string mode = Lower(Trimmed(TextField(call.body, "mode")));
    int64_t olderId = IntField(call.body, "older_id");
    int64_t latestId = IntField(call.body, "latest_id");
    const int64_t userId = call.user->id;
    const int64_t now = clock_();
    // The mode is checked before EnsureGreeting, so a bad request leaves the chat untouched. The
    // echoed text is cut to 20 bytes.
    if (mode != "new" && mode != "old")
        return call.Fail("Unknown mode: " + mode.substr(0, 20), "BAD_REQUEST");
    // Comes before the messages are read, so that anything it adds can already be part of this
    // answer.
    if (!support_.EnsureGreeting(userId, now))
        return call.Fail("Support is busy just now, please try again", "SERVICE_BUSY");
    std::vector<SupportMessageRecord> messages;
    if (mode == "new")
        messages = support_.Newer(userId, std::max<int64_t>(latestId, 0));
    else if (olderId > 0)
        messages = support_.Older(userId, olderId);
    Json list = Json::array();
    for (const auto& m : messages) list.push_back(MessageJson(m));
    // Answers the user has now been sent stop counting on the home page's badge.
    if (!messages.empty()) support_.MarkRead(userId, messages.back().id, now);
    call.Ok(Json{{"mode", mode}, {"messages", list}});
}

// Checks everything that can be refused before anything is stored: first the text, then the
// picture limits, then the picture itself. The picture is saved ahead of the message because the
// message records its url, which is why a failed insert has to remove the file again.
void RestService::SupportSendMessage(Call& call) {
    auto form = MultipartForm::Parse(call.request.contentType, call.request.body);
    if (!form) return call.Fail("Invalid request: a multipart form is expected", "BAD_REQUEST");
    const FormPart* textPart = form->Find("message");
    // A "message" part sent as a file counts as no message, and so does one of nothing but blanks.
    std::string message = textPart && !textPart->IsFile() ? Trimmed(textPart->data) : std::string();
    if (message.empty()) return call.Fail("Please type a message", "EMPTY_MESSAGE");
    if (CharacterCount(message) > config_.maxSupportMessageChars)
        return call.Fail(
            "A message can have at most " + std::to_string(config_.maxSupportMessageChars) + " characters",
            "MESSAGE_TOO_LONG");
    int64_t latestId = 0;
    if (const FormPart* latest = form->Find("latest_id"); latest && !latest->IsFile()) {
        std::string digits = Trimmed(latest->data);
        // At most 17 digits get through, which fit an int64_t, so stoll cannot throw for range.
        // Anything else leaves latestId at 0, and the answer then holds the messages from the
        // start.
        if (!digits.empty() && digits.size() < 18 && std::all_of(digits.begin(), digits.end(), ::isdigit))
            latestId = std::stoll(digits);
    }
    std::string file;
    if (const FormPart* picture = form->Find("file"); picture && picture->IsFile()) {
        // The limits are checked with the size of the received data before SavePicture, so a
        // picture over the limit is not written to disk.
        if (std::string refusal = SupportPictureRefusal(call.user->id, picture->data.size());
            !refusal.empty())
            return call.Fail(refusal, "PICTURE_LIMIT");
        std::string error, errCode;
        auto saved = SavePicture(picture->data, &error, &errCode);
        if (!saved) return call.Fail(error, errCode);
        file = *saved;
    }
    const int64_t now = clock_();
    // The result is not tested here, unlike in SupportMessages: whether the request succeeds
    // depends on AddUserMessage.
    support_.EnsureGreeting(call.user->id, now);
    if (!support_.AddUserMessage(call.user->id, message, file, now)) {
        // The message was not kept, so neither is its picture.
        if (!file.empty()) {
            // The error_code overload keeps a failed removal from throwing, so the user still gets
            // the answer below. The file name is what follows the last slash of the url; without a
            // slash rfind gives npos, and npos + 1 is 0, the whole text.
            std::error_code ec;
            std::filesystem::remove(config_.dataDir / "uploads" / file.substr(file.rfind('/') + 1), ec);
        }
        return call.Fail("Your message could not be sent, please try again", "SERVICE_BUSY");
    }
    Log::Info("Support: message from user " + std::to_string(call.user->id));
    Json list = Json::array();
    // Reads from the client's latest_id instead of returning just the new message, so desk answers
    // that arrived in between are delivered as well.
    auto messages = support_.Newer(call.user->id, latestId);
    for (const auto& m : messages) list.push_back(MessageJson(m));
    if (!messages.empty()) support_.MarkRead(call.user->id, messages.back().id, now);
    call.Ok(Json{{"mode", "new"}, {"messages", list}});
}

// Maps a stored picture url back to its file and returns the size. An url of another form, or a
// file that is gone, counts as 0 bytes.
int64_t RestService::UploadBytes(const std::string& url) const {
    const size_t at = url.rfind("/uploads/");
    if (at == std::string::npos) return 0;
    // 9 is the length of "/uploads/". The name must be a single plain one: a slash or a leading
    // dot is turned down, so the path built below stays in the uploads directory.
    const std::string name = url.substr(at + 9);
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') return 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(config_.dataDir / "uploads" / name, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

// Returns the text to show the user, or an empty string when the picture may be sent. The
// conversation's limits are tried before the daily ones, and the first one hit gives the text.
std::string RestService::SupportPictureRefusal(int64_t userId, size_t bytes) {
    constexpr int64_t DayMs = 24 * HourMs;
    // The daily limits look at the last 24 hours counted back from now, not at a calendar day.
    const SupportPictures sent = support_.PicturesOf(userId, clock_() - DayMs);
    // Sizes are read from disk at every check, so a picture whose file has been removed no longer
    // uses up the byte limit, though its url still counts towards the number.
    auto total = [this](const std::vector<std::string>& urls) {
        int64_t sum = 0;
        for (const auto& url : urls) sum += UploadBytes(url);
        return sum;
    };
    const auto size = static_cast<int64_t>(bytes);
    std::string refusal;
    // The count covers pictures already sent, hence >=: with a limit of 5, the sixth finds 5 and
    // is refused. The byte limits add the new picture first, hence >, and a total that exactly
    // meets the limit passes.
    if (static_cast<int64_t>(sent.openTicket.size()) >= config_.maxSupportPicturesPerTicket)
        refusal = "You can attach at most " + std::to_string(config_.maxSupportPicturesPerTicket) +
                  " pictures to one conversation, please describe the rest in words";
    else if (total(sent.openTicket) + size > config_.maxSupportPictureBytesPerTicket)
        refusal = "The pictures of this conversation may take at most " +
                  SizeText(config_.maxSupportPictureBytesPerTicket) + ", please describe the rest in words";
    else if (static_cast<int64_t>(sent.since.size()) >= config_.maxSupportPicturesPerDay)
        refusal = "You can send at most " + std::to_string(config_.maxSupportPicturesPerDay) +
                  " pictures a day, please try again tomorrow";
    else if (total(sent.since) + size > config_.maxSupportPictureBytesPerDay)
        refusal = "You can send at most " + SizeText(config_.maxSupportPictureBytesPerDay) +
                  " of pictures a day, please try again tomorrow";
    if (!refusal.empty())
        Log::Warning("Support: picture refused for user " + std::to_string(userId) + ": limit");
    return refusal;
}

HttpResponse RestService::HandleOperator(const HttpRequest& request, const std::string& path) {
    // The desk is for the operator at this machine; anyone else does not learn it exists. Until
    // the back office has a login of its own this is its only lock, so a request through a proxy
    // is not local (the listener says so), and a browser must have asked for the desk's own
    // address: a page of another site that rebinds its name to this machine sends its own Host.
    if (!request.fromLoopback) return {404, "text/plain", "not found"};
    // Without an address of its own the desk answers at the public one. The same url is handed on,
    // so the Host check here and the Origin check for posts compare with one address.
    const std::string deskUrl = config_.operatorUrl.empty() ? config_.publicUrl : config_.operatorUrl;
    HttpResponse answer;
    if (!SameHost(request.host, deskUrl)) {
        Log::Warning("Support desk: refused a request for host " + LogValue(request.host, 80));
        answer = {421, "text/plain", "The support desk answers at its configured address only"};
    } else {
        // The answer is kept in a variable rather than returned at once, so that the headers below
        // go on refusals too.
        answer = OperatorRequest(request, path, deskUrl);
    }
    // No page may frame the desk (a click on a hidden frame would answer or close a ticket).
    answer.headers.emplace_back("X-Frame-Options", "DENY");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    // rfind at position 0 is a prefix test, which also covers "text/html; charset=utf-8". The HTML
    // page brings its own policy with a nonce; adding this one as well would block its scripts,
    // since a browser enforces every policy it receives.
    if (answer.contentType.rfind("text/html", 0) != 0)
        answer.headers.emplace_back("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    return answer;
}

// Reads come as GET or HEAD and changes as POST. The method relies on HandleOperator having
// checked the loopback and the Host, and leaves the common headers to it.
HttpResponse RestService::OperatorRequest(const HttpRequest& request, const std::string& path,
                                          const std::string& deskUrl) {
    if (request.method == "GET" || request.method == "HEAD") {
        if (path == "operator") {
            // Drawn afresh for each page, 32 hex characters from 16 bytes. The page and its policy
            // must get the same value, or the browser would refuse what the page marks with it.
            const std::string nonce = Secrets::RandomHex(16);
            HttpResponse page{200, "text/html; charset=utf-8", OperatorPageHtml(nonce)};
            page.headers.emplace_back("Content-Security-Policy",
                                      OperatorPagePolicy(nonce, Origin(config_.publicUrl)));
            return page;
        }
        if (path != "operator/tickets") return {404, "text/plain", "not found"};
        Json tickets = Json::array();
        for (const auto& t : support_.OpenTickets()) {
            Json messages = Json::array();
            for (const auto& m : t.messages) messages.push_back(MessageJson(m));
            tickets.push_back({{"id", t.id},
                               {"user_id", t.userId},
                               {"username", t.username},
                               {"status", t.status},
                               {"created_at", DateText(t.createdAtMs)},
                               {"updated_at", DateText(t.updatedAtMs)},
                               {"messages", messages}});
        }
        return JsonAnswer(true, "", "", Json{{"tickets", tickets}});
    }
    if (request.method != "POST")
        return JsonAnswer(false, "Method not allowed", "METHOD_NOT_ALLOWED", {}, 405);
    // Only the page itself may post: a JSON body (which a page of another site cannot send here
    // without asking first) and, from a browser, this service's own origin.
    std::string type = Lower(request.contentType);
    // A prefix test, so that "application/json; charset=utf-8" is accepted as well.
    if (type.rfind("application/json", 0) != 0)
        return JsonAnswer(false, "A JSON body is expected", "BAD_REQUEST", {}, 415);
    if (!request.origin.empty() && !SameOrigin(request.origin, deskUrl))
        return JsonAnswer(false, "Not allowed from this page", "FORBIDDEN", {}, 403);
    // With exceptions turned off a malformed body comes back as a discarded value, which the next
    // line answers.
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return JsonAnswer(false, "Invalid request: the body must be a JSON object", "BAD_REQUEST", {});
    // IntField and TextField throw FieldError for a value of the wrong type; the catch turns this
    // into an ordinary refusal that names the field.
    try {
        int64_t ticketId = IntField(body, "ticket_id");
        const int64_t now = clock_();
        if (path == "operator/answer") {
            std::string message = Trimmed(TextField(body, "message"));
            if (message.empty()) return JsonAnswer(false, "Please type an answer", "EMPTY_MESSAGE", {});
            // The operator's answers keep to the same length, counted in characters, as the users'
            // messages.
            if (CharacterCount(message) > config_.maxSupportMessageChars)
                return JsonAnswer(false, "The answer is too long", "MESSAGE_TOO_LONG", {});
            if (!support_.Answer(ticketId, DeskAdminId, message, now))
                return JsonAnswer(false, "There is no such ticket", "TICKET_NOT_FOUND", {});
            Log::Info("Support: ticket " + std::to_string(ticketId) + " answered");
            return JsonAnswer(true, "Answer sent", "", Json::object());
        }
        if (path == "operator/close") {
            if (!support_.Close(ticketId, now))
                return JsonAnswer(false, "There is no such ticket", "TICKET_NOT_FOUND", {});
            return JsonAnswer(true, "Ticket closed", "", Json::object());
        }
    } catch (const FieldError& e) {
        return JsonAnswer(false, "Invalid request: wrong type for " + e.key, "BAD_REQUEST", {});
    }
    // Reached by posts to any other path, once the body and its ticket_id have been read without
    // an error.
    return JsonAnswer(false, "Unknown operation: " + path, "NOT_FOUND", {}, 404);
}

}  // namespace Kelmir::Server
