#pragma once
// A text or byte asset (a script module, a built-in resource, a bundle entry).
#include <string>
#include <string_view>

#include "engine/object/object.h"

namespace engine {

class TextAsset : public Object {
public:
    explicit TextAsset(std::string name = {}, std::string bytes = {});

    // The raw bytes (embedded zeros kept).
    const std::string& bytes() const noexcept { return bytes_; }
    // The bytes as UTF-8 text, without a leading byte-order mark.
    std::string_view text() const noexcept;
    std::size_t size() const noexcept { return bytes_.size(); }
    void set_bytes(std::string bytes) { bytes_ = std::move(bytes); released_ = false; }

    // Frees the bytes; the asset stays a valid, empty object.
    void Release() noexcept;
    static void Release(TextAsset* asset) noexcept {
        if (asset) asset->Release();
    }
    bool released() const noexcept { return released_; }

private:
    std::string bytes_;
    bool released_ = false;
};

}  // namespace engine
