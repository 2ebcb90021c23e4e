#pragma once
// ScreenshotTool: saves the whole screen as a JPEG file, and asks the phone's media scanner to
// index a saved picture so that it shows in the gallery. Static operations only, each (and the
// constructor) hot-patchable. Main thread only.
//
// A capture whose picture could not be made (screen above the texture cap) or whose write
// failed is logged and still calls back with the path, as every capture does, at its end.
// The screen may change size while a capture waits for its frame: the picture takes the size
// the screen has when it is read.
#include <string>

#include "engine/runtime/routine.h"
#include "script/class/hotpatch.h"
#include "script/state/function.h"

namespace vorne {

class ScreenshotTool {
public:
    static constexpr int kQuality = 75;

    ScreenshotTool();

    // Starts the capture on CoroutineTool and returns; two frames later the JPEG is written to
    // filePath (its folder made when missing) and then the callback gets filePath.
    static void CaptureImage(const std::string& filePath, script::Function callback);
    // Has the media scanner scan the file. Java errors reach the caller after the Java objects
    // made here are released.
    static void RefreshPhoto(const std::string& path);

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(ScreenshotTool);
        VORNE_PATCHABLE(ScreenshotTool, CaptureImage);
        VORNE_PATCHABLE(ScreenshotTool, RefreshPhoto);
    };
    static Patches patches;

private:
    static engine::Routine Capture(std::string filePath, script::Function callback);
};

inline ScreenshotTool::Patches ScreenshotTool::patches;

}  // namespace vorne
