#include "engine/input/input_source.h"

#include "engine/base/utf8.h"

namespace engine {

void ScriptedInputSource::Poll(int frame, std::vector<InputEvent>& out) {
    // Events queued for this frame or one already past (a frame skipped by the caller).
    while (!by_frame_.empty() && by_frame_.begin()->first <= frame) {
        auto& list = by_frame_.begin()->second;
        out.insert(out.end(), list.begin(), list.end());
        by_frame_.erase(by_frame_.begin());
    }
    out.insert(out.end(), next_.begin(), next_.end());
    next_.clear();
}

void ScriptedInputSource::TypeText(std::string_view utf8) {
    for (char32_t cp : DecodeUtf8(utf8, BadUtf8::Drop))
        Queue(InputEvent::Key(InputEvent::Type::Character, static_cast<int>(cp)));
}

std::size_t ScriptedInputSource::pending() const {
    std::size_t n = next_.size();
    for (const auto& [frame, list] : by_frame_) n += list.size();
    return n;
}

}  // namespace engine
