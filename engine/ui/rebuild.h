#pragma once
// The UI rebuild cycle (frame phase 8): first the layout of every element marked for layout,
// then the mesh of every graphic marked for a mesh rebuild (mesh effects applied). Marks are
// flags plus a queue, so marking twice costs nothing and a frame with no marks does no work.
//
// Layout pass of one layout root (the topmost element of a chain of layout groups): horizontal
// sizes are gathered bottom-up (children before parents), then set top-down (self-fitters before
// the group of the same object); then the same for the vertical axis, which may depend on the
// widths (wrapped text). Roots run parents first.
//
// The hooks are installed into the Player by the first UI component made; tests may call
// RunLayout/RunGraphics directly. Main thread only.
#include <cstdint>

namespace engine {
class RectTransform;
}

namespace engine::ui {

class Graphic;

struct RebuildCounts {
    std::uint64_t layoutRoots = 0;     // layout passes run (one per dirty root)
    std::uint64_t layoutElements = 0;  // elements visited by those passes
    std::uint64_t graphics = 0;        // meshes rebuilt
};

class Rebuilds {
public:
    // Queues the layout root above `element` (itself when no layout group is above it).
    static void MarkLayout(RectTransform* element);
    static void MarkGraphic(Graphic* graphic);
    static bool layoutPending();
    static bool graphicsPending();

    static void RunLayout();
    static void RunGraphics();
    // Both, in the frame's order.
    static void Run() {
        RunLayout();
        RunGraphics();
    }

    // Totals since the process started (tests read differences).
    static const RebuildCounts& counts();
};

namespace detail {
// Installs the two phase hooks once per process.
void EnsureUiHooks();
// Sanitises a size or position that a layout computed: finite values pass; NaN, infinity and
// (for sizes) negative values become 0, and magnitudes beyond kLayoutLimit are cut to it (two
// such figures added further down a tree would overflow), with one log line per layout pass
// naming the element.
inline constexpr float kLayoutLimit = 1e15f;
float GuardLayoutValue(float value, const RectTransform* element, const char* what, bool isSize);
}  // namespace detail

}  // namespace engine::ui
