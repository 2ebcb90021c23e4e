/*
 * Builds the body and the Content-Type header of a form post. Fields and files are only collected
 * as they are added; data() and headers() both choose the format from whether a file is present,
 * so they agree as long as nothing is added between the two calls. Without files the fields become
 * URL-encoded pairs, otherwise each entry becomes a multipart section, fields first.
 */
#include "engine/web/post_form.h"

#include <atomic>

namespace engine {

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
            c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes "%20". The unsigned loop variable keeps the index within the table for bytes
            // above 127.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

void PostForm::AddField(const std::string& name, const std::string& value) { fields_.push_back({name, value}); }

void PostForm::AddFile(const std::string& name, std::vector<std::uint8_t> contents, const std::string& fileName,
                            const std::string& mimeType) {
    files_.push_back({name, fileName, mimeType, std::move(contents)});
    // The first file fixes the boundary for the form's lifetime, so the header and the body carry
    // the same one. The counter is shared by all forms; the first form to need one gets
    // "vorne-form-boundary-1".
    if (boundary_.empty()) {
        static std::atomic<unsigned> counter{0};
        boundary_ = "vorne-form-boundary-" + std::to_string(counter.fetch_add(1) + 1);
    }
}

namespace {
// Quotes in a multipart parameter would end it early.
std::string Quoted(const std::string& s) {
    std::string out;
    for (char c : s) {
        // A line break would end the header line, so it is replaced as well: a"b becomes a_b.
        if (c == '"' || c == '\r' || c == '\n') out += '_';
        else out += c;
    }
    return out;
}
}  // namespace

std::vector<std::uint8_t> PostForm::data() const {
    std::string out;
    if (!multipart()) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i) out += '&';
            // Encoding both sides keeps a literal & or = in the text apart from the separators: a
            // field b holding "x&y" is written as b=x%26y.
            out += UrlEncode(fields_[i].name) + "=" + UrlEncode(fields_[i].value);
        }
        return {out.begin(), out.end()};
    }
    std::vector<std::uint8_t> body;
    auto put = [&](const std::string& s) { body.insert(body.end(), s.begin(), s.end()); };
    for (const auto& f : fields_) {
        put("--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + Quoted(f.name) +
            "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + f.value + "\r\n");
    }
    for (const auto& f : files_) {
        put("--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + Quoted(f.name) + "\"; filename=\"" +
            Quoted(f.fileName) + "\"\r\nContent-Type: " + Quoted(f.mime) + "\r\n\r\n");
        body.insert(body.end(), f.contents.begin(), f.contents.end());
        put("\r\n");
    }
    // The two trailing dashes mark the end of the whole body, not the start of another section.
    put("--" + boundary_ + "--\r\n");
    return body;
}

std::map<std::string, std::string> PostForm::headers() const {
    if (multipart()) return {{"Content-Type", "multipart/form-data; boundary=" + boundary_}};
    return {{"Content-Type", "application/x-www-form-urlencoded"}};
}

}  // namespace engine
