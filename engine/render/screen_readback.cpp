/*
 * Lets a capture copy the screen only once the current frame has been drawn. A render-phase hook
 * stamps the number of each frame it runs in, and the reading side compares that stamp with the
 * running frame. The request and the check both install the hook on first use.
 */
#include "engine/render/screen_readback.h"

#include "engine/base/log.h"
#include "engine/render/frame_draw.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

int g_render_phase_frame = -1;

// Runs after the drawing facility's own render hook, so it marks a frame whose picture is done.
void EnsureFrameMark() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Must come before AddPhaseHook: the other order would stamp the frame before it is drawn.
    detail::EnsureRenderHooks();
    Player::AddPhaseHook(Phase::Render, [] { g_render_phase_frame = Time::frameNumber(); });
}

}  // namespace

void ScreenReadback::RequestFrame() {
    EnsureFrameMark();
    FrameDraw::Request();
}

bool ScreenReadback::AtEndOfFrame() {
    EnsureFrameMark();
    Player* p = Player::current();
    return p && p->inFrame() && g_render_phase_frame == Time::frameNumber();
}

bool ScreenReadback::ReadScreenPixels(Texture2D& texture, Rect source, int destX, int destY) {
    if (!AtEndOfFrame()) {
        Log::Error("Reading the screen outside the end of a frame is refused: the frame is not drawn yet");
        return false;
    }
    const std::vector<std::uint8_t>& screen = FrameDraw::ReadScreen();
    return texture.ReadPixels(screen, FrameDraw::screenWidth(), FrameDraw::screenHeight(), source, destX, destY);
}

}  // namespace engine
