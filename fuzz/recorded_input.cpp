// The recorded input script reader over arbitrary text: never crashes, every accepted event is in
// range, and feeding the events to the input state stays sound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/recorded_input_source.h"
#include "engine/base/log.h"

// Parses the bytes as a script, checks each event it yields, then polls four frames from the same
// source and hands them to the engine's static input state, reading every touch back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto source = engine::RecordedInputSource::Parse(text, "fuzz");
    int last = 0;
    for (const auto& e : source.events()) {
        // Events must come in frame order, though several may share one: 3, 3, 5 passes, 5, 3
        // aborts.
        if (e.frame < 1 || e.frame > engine::RecordedInputSource::kMaxFrame || e.frame < last) std::abort();
        last = e.frame;
        if (!std::isfinite(e.event.x) || !std::isfinite(e.event.y)) std::abort();
        if (e.event.finger < 0 || e.event.finger > engine::RecordedInputSource::kMaxFinger) std::abort();
    }
    std::vector<engine::InputEvent> frame;
    for (int f = 1; f <= 4; ++f) {
        frame.clear();
        // Polls frames 1, 2, 3 and then kMaxFrame, so the last poll jumps over the whole range
        // between.
        source.Poll(f == 4 ? engine::RecordedInputSource::kMaxFrame : f, frame);
        engine::Input::BeginFrame(frame, 0.02f);
        for (int i = 0; i < engine::Input::touchCount(); ++i) (void)engine::Input::TouchAt(i);
    }
    // The input state is static and outlives this call, so touches left down would carry into the
    // next input.
    engine::Input::Reset();
    return 0;
}
