#pragma once
// Mesh effects that let a symmetric picture be stored as a half or a quarter: the graphic's mesh
// is squeezed into the left half, the lower half or the lower-left quarter of its rectangle and a
// mirrored copy fills the rest. Mirror handles simple, sliced and tiled images (and any other
// graphic as simple) and can turn the copy upside down; BasicMirror is the smaller twin without
// the reversal and without tiled images. Both work on the triangle-list form of the mesh.
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

enum class MirrorType { Horizontal = 0, Vertical = 1, Quarter = 2 };

class MirrorBase : public engine::ui::MeshEffect {
public:
    MirrorType mirrorType() const noexcept { return m_MirrorType; }
    void set_mirrorType(MirrorType t);
    engine::RectTransform* rectTransform();

    // The rectangle doubled along the mirrored axes from the sprite's native size.
    void SetNativeSize();
    void ModifyMesh(engine::ui::MeshBuilder& mb) override;

    static void ExtendCapacity(std::vector<engine::ui::Vertex>& list, std::size_t n) { list.reserve(list.size() + n); }

    MirrorType m_MirrorType = MirrorType::Horizontal;

protected:
    MirrorBase() = default;
    MirrorBase(const MirrorBase&) = default;
    virtual bool drawsTiled() const = 0;
    // Appends the n vertices mirrored through the rectangle's centre along one axis.
    virtual void MirrorVerts(std::vector<engine::ui::Vertex>& list, engine::Rect r, std::size_t n, bool horizontal,
                             bool reversalAllowed) = 0;

    void DrawSimple(std::vector<engine::ui::Vertex>& list, engine::Rect r);
    void DrawSliced(std::vector<engine::ui::Vertex>& list, engine::Rect r, const engine::ui::Image& image);
    void DrawTiled(std::vector<engine::ui::Vertex>& list, engine::Rect r, const engine::ui::Image& image);
    void SimpleScale(std::vector<engine::ui::Vertex>& list, engine::Rect r) const;
    void SlicedScale(std::vector<engine::ui::Vertex>& list, engine::Rect r, engine::Vector4 borders) const;
    static void SliceExcludeVerts(std::vector<engine::ui::Vertex>& list);
    static engine::Vector4 GetAdjustedBorders(engine::Rect r, const engine::ui::Image& image);
    void MirrorHalves(std::vector<engine::ui::Vertex>& list, engine::Rect r);

    engine::Ref<engine::RectTransform> m_RectTransform;
    std::vector<engine::ui::Vertex> list_;  // reused between rebuilds
};

class Mirror : public engine::Cloneable<Mirror, MirrorBase> {
public:
    bool isReversed() const noexcept { return m_IsReversed; }
    void set_isReversed(bool v);

    static float GetCenter(float a, float b, float c);
    static engine::Vector2 GetOverturnUV(engine::Vector2 uv, float start, float end, bool horizontal);

    bool m_IsReversed = false;

protected:
    bool drawsTiled() const override { return true; }
    void MirrorVerts(std::vector<engine::ui::Vertex>& list, engine::Rect r, std::size_t n, bool horizontal,
                     bool reversalAllowed) override;
};

class BasicMirror : public engine::Cloneable<BasicMirror, MirrorBase> {
protected:
    bool drawsTiled() const override { return false; }
    void MirrorVerts(std::vector<engine::ui::Vertex>& list, engine::Rect r, std::size_t n, bool horizontal,
                     bool reversalAllowed) override;
};

}  // namespace vorne
