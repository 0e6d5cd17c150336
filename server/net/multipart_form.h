// Reads a multipart/form-data body into its parts (name, optional file name and type, bytes).
// Thread safety: plain data, no shared state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmir::Server {

struct FormPart {
    std::string name;
    std::string fileName;  // empty for a text field
    std::string contentType;
    std::string data;
    bool IsFile() const { return !fileName.empty(); }
};

class MultipartForm {
public:
    // Empty when the content type names no boundary or the body is not a well-formed form.
    static std::optional<MultipartForm> Parse(std::string_view contentType, std::string_view body);
    const FormPart* Find(std::string_view name) const;
    const std::vector<FormPart>& Parts() const { return parts_; }

private:
    std::vector<FormPart> parts_;
};

}  // namespace Kelmir::Server
