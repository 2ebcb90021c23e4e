// The inline-sprite text's markup on any bytes, with markers and separators taken from the input
// too: a clean refusal (a size that is not a number) or a display text with one placeholder per
// sprite, sizes as given, and never a width factor that is not a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/ui/ui_component.h"
#include "ui/text/text_extend1.h"

namespace {

struct Stage {
    engine::SceneObject* go = engine::ui::CreateElement("fuzz");
    vorne::TextExtend1Args* args = go->AddComponent<vorne::TextExtend1Args>();
    vorne::TextExtend1* text = go->AddComponent<vorne::TextExtend1>();
    Stage() { engine::Log::SetSink([](const engine::LogMessage&) {}); }
};

std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage s;
    if (size < 3 || size > 4096) return 0;
    const char* p = reinterpret_cast<const char*>(data);
    s.args->tagStartStr = std::string(1, p[0]);
    s.args->tagEndStr = std::string(1, p[1]);
    s.args->tagSplitChar = static_cast<char16_t>(static_cast<unsigned char>(p[2]));
    const std::string body(p + 3, size - 3);
    try {
        s.text->SetText(body);
    } catch (const std::exception&) {
        return 0;  // a size piece that is not a number
    }
    const std::string& shown = s.text->text();
    if (Count(shown, "<quad material=1 size=") < s.text->spriteInfoList.size()) std::abort();
    if (shown.find("nan") != std::string::npos && body.find("nan") == std::string::npos) std::abort();
    if (shown.find("inf") != std::string::npos && body.find("inf") == std::string::npos) std::abort();
    return 0;
}
