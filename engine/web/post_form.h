#pragma once
// A form to post: text fields only are sent URL-encoded; with binary data the form is sent as
// multipart/form-data with its own boundary.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Percent-encoding of everything but A-Z a-z 0-9 - _ . ~ (space as "%20").
std::string UrlEncode(std::string_view text);

class PostForm {
public:
    void AddField(const std::string& name, const std::string& value);
    void AddField(const std::string& name, int value) { AddField(name, std::to_string(value)); }
    void AddFile(const std::string& name, std::vector<std::uint8_t> contents,
                       const std::string& fileName = "upload.bin", const std::string& mimeType = "application/octet-stream");

    std::vector<std::uint8_t> data() const;
    std::map<std::string, std::string> headers() const;  // Content-Type
    bool multipart() const { return !files_.empty(); }

private:
    struct Field {
        std::string name, value;
    };
    struct File {
        std::string name, fileName, mime;
        std::vector<std::uint8_t> contents;
    };
    std::vector<Field> fields_;
    std::vector<File> files_;
    std::string boundary_;
};

}  // namespace engine
