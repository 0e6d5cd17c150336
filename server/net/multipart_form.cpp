// multipart/form-data reader.
#include "server/net/multipart_form.h"

#include <algorithm>
#include <cctype>

namespace Kelmir::Server {

namespace {

// Takes each char as unsigned because tolower is undefined for negative values, which bytes above
// 127 can be.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The value of `key=` in a header's parameter list, quotes removed.
std::string Parameter(std::string_view header, std::string_view key) {
    // The search runs on a lower-case copy and the value is cut from the original at the same
    // offset, so its case survives. The key must be passed in lower case.
    std::string lower = Lower(header);
    std::string needle = std::string(key) + "=";
    size_t pos = 0;
    while ((pos = lower.find(needle, pos)) != std::string::npos) {
        // A hit counts only at the start of a parameter. Looking for "name=" also hits inside
        // "filename=", where the character before is 'e', so the search moves on.
        bool boundaryOk =
            pos == 0 || lower[pos - 1] == ';' || std::isspace(static_cast<unsigned char>(lower[pos - 1]));
        if (!boundaryOk) {
            pos += needle.size();
            continue;
        }
        std::string_view rest = header.substr(pos + needle.size());
        // A quoted value may contain ';'. Without a closing quote it runs to the end of the
        // header.
        if (!rest.empty() && rest.front() == '"') {
            size_t end = rest.find('"', 1);
            return std::string(
                rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
        }
        size_t end = rest.find(';');
        return std::string(Trim(rest.substr(0, end)));
    }
    return {};
}

}  // namespace

// Walks the body from delimiter to delimiter. A part that breaks the format rejects the whole
// form, so a caller never gets half of one.
std::optional<MultipartForm> MultipartForm::Parse(std::string_view contentType, std::string_view body) {
    if (Lower(contentType).find("multipart/form-data") == std::string::npos) return std::nullopt;
    std::string boundary = Parameter(contentType, "boundary");
    if (boundary.empty() || boundary.size() > 200) return std::nullopt;
    std::string delimiter = "--" + boundary;

    MultipartForm form;
    size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos) return std::nullopt;
    pos += delimiter.size();
    while (true) {
        // pos stands just past a delimiter here, at most at the end of the body, so substr cannot
        // throw.
        if (body.substr(pos, 2) == "--") return form;  // closing delimiter
        if (body.substr(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        std::string_view headers = body.substr(pos, headersEnd - pos);
        size_t dataStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not to the data, so a file's
        // bytes come out exact.
        size_t next = body.find("\r\n" + delimiter, dataStart);
        if (next == std::string_view::npos) return std::nullopt;

        FormPart part;
        size_t lineStart = 0;
        while (lineStart <= headers.size()) {
            size_t lineEnd = headers.find("\r\n", lineStart);
            std::string_view line = headers.substr(
                lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
            size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string key = Lower(Trim(line.substr(0, colon)));
                std::string_view value = Trim(line.substr(colon + 1));
                if (key == "content-disposition") {
                    part.name = Parameter(value, "name");
                    part.fileName = Parameter(value, "filename");
                } else if (key == "content-type") {
                    part.contentType = std::string(value);
                }
            }
            // The last header line has no line break of its own, since the search for the blank
            // line cut it off.
            if (lineEnd == std::string_view::npos) break;
            lineStart = lineEnd + 2;
        }
        part.data = std::string(body.substr(dataStart, next - dataStart));
        if (part.name.empty()) return std::nullopt;
        form.parts_.push_back(std::move(part));
        // Skips the line break and the delimiter: with boundary "X" the delimiter is "--X", so pos
        // becomes next + 5.
        pos = next + 2 + delimiter.size();
    }
}

// With repeated names the first part is returned. The pointer leads into this form and is valid
// only as long as the form is.
const FormPart* MultipartForm::Find(std::string_view name) const {
    for (const auto& part : parts_)
        if (part.name == name) return &part;
    return nullptr;
}

}  // namespace Kelmir::Server
