#pragma once
// How the UI's canvases become pixels, inside a drawing pass (see frame_draw.h):
//
//   - Overlay canvases (and camera canvases without a camera) draw over the whole screen after
//     every camera, with no depth test: canvas units through the canvas's placement, where world
//     units are screen pixels.
//   - Camera canvases draw in their camera's pass, and world-space canvases in the pass of every
//     camera that sees their layer, after the camera's renderers: through the camera's projection
//     and viewport, depth-tested against what the camera drew, without writing depth.
//   - Units of sorting: each root canvas, and each nested canvas that overrides sorting (with what
//     lies under it). Units draw by sorting layer, then sorting order; through a camera farther
//     units first; ties in the order the canvases were made. Nested canvases without their own
//     sorting draw in place, in hierarchy order.
//   - Inside a unit, graphics draw depth-first in hierarchy order with their mesh as the last
//     rebuild kept it: vertex colours x the material's colour x the canvas groups' alpha, blended
//     over what is there; images and sprites sample their texture with the mesh UVs, text samples
//     the built-in font (glyph_atlas.h), anything else its material's main texture or white.
//   - A Mask stamps its graphic's shape into a stencil (drawn or not as the mask says); what lies
//     under it draws only inside every mask above it, and the stamp is taken back after the
//     mask's subtree. A RectMask clips what lies under it to its rectangle, in the root canvas's
//     plane, the softness ramping alpha linearly inside the edge.
// Main thread only.

namespace engine {

class Camera;
class Rasteriser;
class Shader;

class CanvasDraw {
public:
    // Into the screen, whose buffer `screen` draws (its whole area).
    static void DrawOverlays(Rasteriser& screen);
    // Into the camera's target, through the viewport and world-to-clip already set on `r`.
    static void DrawThroughCamera(const Camera& camera, Rasteriser& r);

    // The text outline shader whose contract the drawing follows (kOutlineTextShader): the one
    // content registered, else a description of it registered now.
    static Shader* OutlineTextShader();
    static constexpr const char* kOutlineTextShader = "TextEffect/Text2DOutline";
};

}  // namespace engine
