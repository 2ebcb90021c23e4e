#pragma once
// Reading the screen back into a texture, as captures do. On a device the screen is only whole
// after every camera and canvas has drawn, so a read belongs at the end of a frame (a routine
// waiting for EndOfFrame): RequestFrame() when the capture starts makes this frame's render
// phase draw, and ReadScreenPixels() at the end of the frame copies the finished picture.
// A read anywhere else is refused with an error line, as it would show a half-drawn frame.
// Main thread only.
#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"

namespace engine {

class ScreenReadback {
public:
    // Asks the render phase of the current frame (of the next one when this frame's has run)
    // to draw the screen.
    static void RequestFrame();
    // Inside a frame, after its render phase: the end-of-frame routines run here.
    static bool AtEndOfFrame();
    // Reads `source` of the screen (pixels counted from its lower-left corner) into the texture
    // at (destX, destY); see Texture2D::ReadPixels for the edges. False, with the texture
    // unchanged, when refused (not at the end of a frame) or when the block reads nothing.
    static bool ReadScreenPixels(Texture2D& texture, Rect source, int destX, int destY);
};

}  // namespace engine
