#pragma once
// When and where cameras draw. Drawing costs nothing unless pixels are read:
//
//   - Request() asks the render phase of the current frame (of the next frame, when called outside
//     a frame or after this frame's render phase) to draw every camera. Whatever reads pixels later
//     in the frame (a capture at the end of the frame, a render texture read back) asks first.
//   - ReadScreen() returns the screen's pixels: the picture the render phase of the current frame
//     drew, when it drew (it stays the answer until the next frame begins); otherwise every camera
//     is drawn now and that picture is returned.
//   - DrawAll() and Camera::Render() draw at once.
// Frames in which nobody asks draw nothing.
//
// The screen buffer is Screen::width() x Screen::height() RGBA8 pixels, top row first, with a
// depth buffer; it takes the screen's size whenever it is drawn and starts out transparent black.
// A drawing pass runs the cameras in Camera::DrawingOrder(): each clears its own rectangle of its
// target by its clear mode and draws the renderers it sees (opaque first, then transparent; see
// DrawCamera). Render textures with depth bits have a depth buffer kept between passes; those
// without are drawn without a depth test. Camera and world-space canvases draw in the passes of
// the cameras that show them, after the renderers; extra layers added with AddScreenLayer draw
// over the screen after the cameras, and overlay canvases over everything (canvas_draw.h).
//
// The render phase also moves the trails (TrailRenderer) every frame, drawing or not; the
// animation phase steps the particle systems. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/rasteriser.h"

namespace engine {

class Camera;

class FrameDraw {
public:
    static void Request();
    // Whether a drawing pass is pending for a render phase.
    static bool requested();
    static void DrawAll();
    // One camera into its target now, through the render pipeline (pipeline.h: notices, passes).
    // Order within a camera:
    //   opaque (queue < 2500): by queue, sorting layer, sorting order, then nearest first;
    //   transparent: by sorting layer, sorting order, queue, then farthest first;
    // ties keep the renderers' creation order and their material slots' order. Distance is the
    // depth of the centre of the renderer's world bounds along the camera's forward axis.
    static void DrawCamera(Camera& camera);

    static const std::vector<std::uint8_t>& ReadScreen();
    // The screen buffer as last drawn, without drawing.
    static const std::vector<std::uint8_t>& screenPixels();
    static int screenWidth();
    static int screenHeight();
    // One pixel of the screen buffer as last drawn; (0, 0) is the bottom-left pixel. Transparent
    // black outside.
    static Rgba8 ScreenPixel(int x, int y);

    // Drawing passes so far (DrawAll, and the render phases that drew).
    static std::uint64_t passCount();
    // Frame number of the render phase that drew last, or -1.
    static int lastPhaseFrame();

    // Draws into the screen after the cameras, in each pass. Returns a token for RemoveScreenLayer.
    static int AddScreenLayer(std::function<void(Rasteriser& screen)> layer);
    static void RemoveScreenLayer(int token);

    // Screen buffer emptied, requests and counters forgotten, the pipeline reset (tests).
    static void Reset();
};

namespace detail {
// Installs the frame hooks of the drawing facility once per process.
void EnsureRenderHooks();

// The pipeline's entry into a camera's drawing: the camera is cleared and drawn as DrawCamera
// describes, and `stage` is called with the camera's rasteriser (viewport and world-to-clip set)
// after the clear (kBeforeOpaques), after the opaque renderers (kAfterOpaques) and after the
// transparent renderers and canvases (kAfterTransparents). False when the camera draws nothing
// (destroyed, empty rectangle, target without pixels). The stage may destroy the camera: the
// drawing then stops.
enum DrawStage { kBeforeOpaques = 0, kAfterOpaques = 1, kAfterTransparents = 2 };
bool DrawCameraStages(Camera& camera, const std::function<void(DrawStage, Rasteriser&)>& stage);
}

}  // namespace engine
