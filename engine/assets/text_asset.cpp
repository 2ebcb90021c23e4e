/*
 * Stores an asset's bytes, offers a text view past any leading UTF-8 byte-order mark, and swaps
 * the storage away on release.
 */
#include "engine/assets/text_asset.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::string bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}

std::string_view TextAsset::text() const noexcept {
    std::string_view v = bytes_;
    if (v.size() >= 3 && v.compare(0, 3, "\xEF\xBB\xBF") == 0) v.remove_prefix(3);
    return v;
}

void TextAsset::Release() noexcept {
    std::string().swap(bytes_);
    released_ = true;
}

}  // namespace engine
