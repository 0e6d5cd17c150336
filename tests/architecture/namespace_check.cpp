// Reading the namespace blocks of the client and holding them to the folder table.
#include "tests/architecture/namespace_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace Kelmir::Architecture {

namespace {

// Drops the '\r' as well, because std::getline leaves it on the lines of a CRLF table. Text of
// nothing but blanks yields an empty string, which Parse takes as a blank row.
std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The text with comments, string and character literals blanked (newlines kept, so lines still count).
std::string Code(std::string_view text) {
    // Characters are overwritten, not removed, so offsets stay those of the input, and a brace or
    // the word `namespace` inside a comment or string can't reach ScanText's walk.
    std::string out(text);
    std::size_t i = 0;
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < out.size()) {
        if (out.compare(i, 2, "//") == 0) {
            auto end = out.find('\n', i);
            if (end == std::string::npos) end = out.size();
            blank(i, end);
            i = end;
        } else if (out.compare(i, 2, "/*") == 0) {
            auto end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (out[i] == 'R' && i + 1 < out.size() && out[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(out[i - 1])) || out[i - 1] == '_'))) {
            auto open = out.find('(', i + 2);
            if (open == std::string::npos) break;
            // A raw string ends at its own delimiter, not at the next quote: for `R"x(a"b)x"` the
            // search is for `)x"`, and the inner quote is passed over.
            std::string close = ")" + out.substr(i + 2, open - i - 2) + "\"";
            auto end = out.find(close, open);
            end = end == std::string::npos ? out.size() : end + close.size();
            blank(i, end);
            i = end;
        } else if (out[i] == '"' || out[i] == '\'') {
            // A digit separator (1'000) is no literal.
            if (out[i] == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))) {
                ++i;
                continue;
            }
            char quote = out[i];
            // A backslash moves two characters on, so an escaped quote doesn't end the literal. A
            // newline does end it, which keeps an unpaired quote, as in `#error don't`, from
            // blanking the lines below.
            std::size_t end = i + 1;
            while (end < out.size() && out[end] != quote && out[end] != '\n') end += out[end] == '\\' ? 2 : 1;
            blank(i, end + 1);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

// Stops at the first bad row, so a returned table is complete and gives a namespace to at most one
// folder; Run builds its owner lookup on that. `error` may be null and is left untouched on
// success.
std::optional<NamespaceTable> NamespaceTable::Parse(std::string_view text, std::string* error) {
    NamespaceTable table;
    std::map<std::string, std::string> owner;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto row = Trim(line);
        if (row.empty() || row.starts_with("#")) continue;
        auto fail = [&](const std::string& what) {
            if (error) *error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        // The first colon ends the folder and later ones belong to the rest: `client/board:
        // Kelmir::Ludo` splits into `client/board` and `Kelmir::Ludo`, and a note may hold colons
        // of its own.
        auto colon = row.find(':');
        // `a::b` is a namespace, not the end of the folder.
        if (colon == std::string::npos || row.compare(colon, 2, "::") == 0)
            return fail("a row is `folder: namespaces` or `except folder: what is left`");
        auto head = Words(row.substr(0, colon));
        auto rest = Trim(row.substr(colon + 1));
        bool except = head.size() == 2 && head[0] == "except";
        if (!(head.size() == 1 || except))
            return fail("a row is `folder: namespaces` or `except folder: what is left`");
        const auto& folder = head.back();
        if (table.folders.count(folder) || table.exceptions.count(folder))
            return fail("`" + folder + "` has two rows");
        if (except) {
            if (rest.empty()) return fail("the exception `" + folder + "` says nothing of what is left");
            table.exceptions[folder] = rest;
            continue;
        }
        auto names = Words(rest);
        if (names.empty()) return fail("`" + folder + "` lists no namespace");
        for (const auto& name : names) {
            // `owner` covers the current row too, so a name repeated within one row is refused,
            // with the same folder in both places of the message.
            if (auto it = owner.find(name); it != owner.end())
                return fail("`" + name + "` is listed for `" + it->second + "` and `" + folder + "`");
            owner[name] = folder;
            table.folders[folder].insert(name);
        }
    }
    return table;
}

// Walks the blanked text once with a stack of open braces. The word `namespace` starts a head, the
// next word becomes the pending name, and a brace turns both into a block. A second word, or a
// mark such as `=` or `;`, cancels the head and counts as code of the block around it.
std::vector<NamespaceLine> NamespaceCheck::ScanText(const std::string& file, std::string_view text) {
    std::string code = Code(text);
    std::vector<NamespaceLine> found;
    // One entry a brace: whether it opened a namespace, its name ("" when anonymous) and its line in
    // `found` (-1 for anonymous blocks and any other brace).
    struct Block {
        bool isNamespace = false;
        std::string name;
        // An index rather than a pointer, because `found` grows while blocks are open and may move
        // its elements.
        int index = -1;
    };
    std::vector<Block> open;
    std::string pending;  // a namespace name read, waiting for its brace
    bool inNamespaceHead = false;
    int line = 1;
    auto fullName = [&] {
        std::string name;
        for (const auto& block : open)
            if (!block.name.empty()) name += (name.empty() ? "" : "::") + block.name;
        return name;
    };
    // Code that is not a namespace block: it belongs to the nearest named namespace around it (an
    // anonymous block's content is its enclosing namespace's).
    auto holdsCode = [&] {
        // Goes from the innermost block outwards. In `namespace A { namespace { int x; } }` the
        // word `int` passes the anonymous block, whose index is -1, and marks A; blocks around A
        // stay unmarked.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!it->isNamespace) return;  // inside a class or function: its opening was marked already
            if (it->index >= 0) {
                found[static_cast<std::size_t>(it->index)].holds = true;
                return;
            }
        }
    };
    for (std::size_t i = 0; i < code.size();) {
        char c = code[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // A qualified name is taken as one word, so `namespace Kelmir::Native {` opens one
            // block, matching its one closing brace, and gets no separate entry for `Kelmir`. A
            // lone colon ends the word.
            std::size_t end = i;
            while (end < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_' ||
                    (code[end] == ':' && end + 1 < code.size() && code[end + 1] == ':'))) {
                end += code[end] == ':' ? 2 : 1;
            }
            std::string word = code.substr(i, end - i);
            if (inNamespaceHead && pending.empty()) {
                pending = word;
            } else if (word == "namespace" && (i == 0 || code[i - 1] != ':')) {
                inNamespaceHead = true;
                pending.clear();
            } else {
                if (inNamespaceHead) holdsCode();  // the head was no block after all
                inNamespaceHead = false;           // `using namespace X`, or something unexpected
                holdsCode();
            }
            i = end;
        } else if (c == '{') {
            if (inNamespaceHead) {
                open.push_back({true, pending, -1});
                if (!pending.empty()) {
                    // Must follow the push, since fullName reads the stack. The line recorded is
                    // the brace's, which may lie below the name.
                    found.push_back({file, line, fullName()});
                    open.back().index = static_cast<int>(found.size()) - 1;
                }
            } else {
                // Must run before the push: with the plain brace on top of the stack, holdsCode
                // would return at once and leave the enclosing namespace unmarked.
                holdsCode();
                open.push_back({});
            }
            inNamespaceHead = false;
            pending.clear();
            ++i;
        } else if (c == '}') {
            if (!open.empty()) open.pop_back();
            ++i;
        } else {
            if (c != ' ' && c != '\t' && c != '\r') {
                // An alias's `=` or a declaration's punctuation: code of the block around it.
                inNamespaceHead = false;
                holdsCode();
            }
            ++i;
        }
    }
    return found;
}

std::vector<NamespaceLine> NamespaceCheck::ScanClient(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<NamespaceLine> found;
    // This form of the iterator throws, so a root without a `client` folder ends in a
    // filesystem_error, not in an empty result.
    for (auto it = fs::recursive_directory_iterator(root / "client");
         it != fs::recursive_directory_iterator(); ++it) {
        auto ext = it->path().extension();
        if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // generic_string separates folders with '/' on Windows too, which FolderOf's prefix test
        // needs.
        auto names = ScanText(fs::relative(it->path(), root).generic_string(), text.str());
        found.insert(found.end(), names.begin(), names.end());
    }
    // Directory iteration has no fixed order; sorting gives the findings the same order on every
    // machine.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
}

// 7 is the length of `client/`, so the search finds the second slash: `client/board/x/y.h` gives
// `client/board`. A file directly in `client/` has no second slash and gets the empty string.
std::string NamespaceCheck::FolderOf(std::string_view file) {
    if (!file.starts_with("client/")) return {};
    auto slash = file.find('/', 7);
    return slash == std::string_view::npos ? std::string{} : std::string(file.substr(0, slash));
}

std::vector<std::string> NamespaceCheck::Run(const NamespaceTable& table,
                                             const std::vector<NamespaceLine>& lines,
                                             const std::set<std::string>& folders) {
    std::vector<std::string> findings;
    for (const auto& folder : folders)
        if (!table.folders.count(folder) && !table.exceptions.count(folder))
            findings.push_back(folder + ": no row of the namespace table names this folder");
    std::map<std::string, std::string> owner;
    for (const auto& [folder, names] : table.folders)
        for (const auto& name : names) owner[name] = folder;
    for (const auto& found : lines) {
        auto folder = FolderOf(found.file);
        auto where = found.file + ":" + std::to_string(found.line) + ": namespace " + found.name;
        // Tested before the folder's own row, so files of exception folders are held to it too: a
        // block named `Kelmir::Ludo::Gameplay::Board` under client/ui_toolkit is reported if
        // client/board lists that name. The `continue` keeps it to one finding a block.
        if (auto it = owner.find(found.name); it != owner.end() && it->second != folder) {
            findings.push_back(where + " belongs to " + it->second);
            continue;
        }
        auto row = table.folders.find(folder);
        if (row == table.folders.end()) continue;  // an exception: not converted yet
        // A block that only wraps a listed namespace (`Kelmir` around `Kelmir::Native`) is no declaration.
        bool outer =
            !found.holds && std::any_of(row->second.begin(), row->second.end(), [&](const std::string& name) {
                // The added `::` limits the match to whole name parts: `Kelmir` counts as outside
                // `Kelmir::Native`, `Kel` does not.
                return name.starts_with(found.name + "::");
            });
        if (!row->second.count(found.name) && !outer) {
            std::string listed;
            for (const auto& name : row->second) listed += (listed.empty() ? "" : ", ") + name;
            findings.push_back(where + " is not one of " + folder + "'s (" + listed + ")");
        }
    }
    return findings;
}

}  // namespace Kelmir::Architecture
