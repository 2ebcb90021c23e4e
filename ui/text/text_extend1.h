#pragma once
// TextExtend1: a text whose sprite tags ("[name,quadW*quadH,spriteW*spriteH]" with the markers
// of its TextExtend1Args) become empty placeholder quads, each covered by a child image showing
// the named sprite. The scripts load the sprites: each image and name go to the Lua function
// UIUtil.SetSprite, whose completion callback shows the image.
//
// Kept sound where a plain reading would not be: the end marker is searched after the start
// marker (so markers that overlap cannot make a tag of negative length); a quad of height 0 (or a
// size that is not finite) writes a width factor of 0 rather than Infinity or NaN into the markup;
// a sprite completing after a newer text took its image does not show it again; and images are
// paired with placeholder quads only while the mesh has them. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"

namespace vorne {

class TextExtend1Args : public engine::Cloneable<TextExtend1Args> {
public:
    engine::Vector2 QuadSize{32, 32};
    engine::Vector2 SpriteSize{32, 32};
    std::string tagStartStr = "[";
    std::string tagEndStr = "]";
    char16_t tagSplitChar = u',';
};

struct SpriteInfo {
    std::string spriteName;
    engine::Vector2 spriteSize;
    engine::Vector2 quadSize;
};

struct ImageInfo {
    engine::Ref<engine::ui::Image> image;
    bool valid = false;
    int ticket = 0;  // changes whenever the entry is given to a tag; a completion names the one it was for
};

class TextExtend1 : public engine::Cloneable<TextExtend1, engine::ui::Text> {
public:
    engine::Ref<TextExtend1Args> args;
    std::vector<SpriteInfo> spriteInfoList;
    std::vector<ImageInfo> imagesList;

    // The script-facing text setter: parses the markup (nothing when the text is unchanged).
    void SetText(const std::string& value);
    const std::string& originalText() const noexcept { return originalText_; }

    std::string GetOutPutString();
    void HandleImages();
    void ClearImages();
    void AddImage(const SpriteInfo& info, int index);
    static void SetScaleXY(engine::Transform& t, float value);
    static void SetLocalPositionXY(engine::Transform& t, engine::Vector2 p);
    // A new unnamed UI element under `parent` (its world placement not kept) with a T on it.
    template <class T>
    static T* AddChild(engine::SceneObject& parent) {
        engine::SceneObject* go = engine::ui::CreateElement("");
        go->transform()->SetParent(parent.transform(), false);
        return go->AddComponent<T>();
    }

    // The placeholder markup of a quad (width factor 0 for a height of 0).
    static std::string QuadMarkup(engine::Vector2 quadSize);

    void Start() override;

protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override;

private:
    void ShowIfCurrent(int index, int ticket);
    std::string originalText_;
    bool assigned_ = false;
    std::vector<engine::ui::Image*> validImages;
};

}  // namespace vorne
