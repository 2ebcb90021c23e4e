// Native.Engine types of engine/text, the distance-field text: the common base of the UI and
// world-space texts (what the scripts set on either), the two kinds, and the sprite assets with
// the global default whose fallback list the scripts refill.
#include <optional>
#include <string>
#include <vector>

#include "engine/text/qtx_sprite_asset.h"
#include "engine/text/qtx_text_base.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/text/qtx_world_text.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::text::QtxSpriteAsset;
using engine::text::QtxTextBase;
using engine::text::QtxUIText;
using engine::text::QtxWorldText;

void RegisterQtxTextBase(Env& env) {
    // Colour lives on the graphic base, which scripts do not see.
    Class<QtxTextBase>(env, "Engine.QtxTextBase")
        .Base<engine::LiveComponent>()
        .Property("text", [](const QtxTextBase& t) { return t.text(); },
                  [](QtxTextBase& t, std::string s) { t.set_text(std::move(s)); })
        .Property("fontSize", &QtxTextBase::fontSize, &QtxTextBase::set_fontSize)
        .Property("color", [](const QtxTextBase& t) { return t.color(); },
                  [](QtxTextBase& t, engine::Color c) { t.set_color(c); })
        .Property("alignment", &QtxTextBase::alignment, &QtxTextBase::set_alignment)
        .Property("richText", &QtxTextBase::richText, &QtxTextBase::set_richText)
        .Property("spriteAsset", &QtxTextBase::spriteAsset, &QtxTextBase::set_spriteAsset)
        .Property("bounds", &QtxTextBase::WorldBounds)
        .Enum("Alignment", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                            {"LowerRight", 8}});
}

void RegisterQtxUIText(Env& env) {
    AllowAddComponent<QtxUIText>();
    Class<QtxUIText>(env, "Engine.QtxUIText").Base<QtxTextBase>();
}

void RegisterQtxWorldText(Env& env) {
    AllowAddComponent<QtxWorldText>();
    Class<QtxWorldText>(env, "Engine.QtxWorldText").Base<QtxTextBase>();
}

void RegisterQtxSpriteAsset(Env& env) {
    Class<QtxSpriteAsset>(env, "Engine.QtxSpriteAsset")
        .Base<engine::Object>()
        // A copy both ways: assigning a list replaces the asset's fallbacks (nil entries dropped).
        .Property(
            "fallbacks",
            [](const QtxSpriteAsset& a) {
                std::vector<QtxSpriteAsset*> out;
                for (const auto& f : a.fallbacks())
                    if (f) out.push_back(f.get());
                return out;
            },
            [](QtxSpriteAsset& a, std::vector<QtxSpriteAsset*> list) {
                a.fallbacks().clear();
                for (QtxSpriteAsset* f : list)
                    if (f) a.fallbacks().emplace_back(f);
            })
        .Constructor([](std::string name, engine::Texture2D* texture) {
            return QtxSpriteAsset::Create(std::move(name), texture);
        })
        .Property("texture", &QtxSpriteAsset::texture, &QtxSpriteAsset::set_texture)
        // Returns the new sprite's index, which a sprite tag may name instead of the name.
        .Method("AddSprite", [](QtxSpriteAsset& a, std::string name, engine::Rect rect, std::optional<float> advance) {
            return a.AddSprite(std::move(name), rect, advance.value_or(0.0f));
        })
        .Property("spriteCount", &QtxSpriteAsset::spriteCount)
        .StaticProperty("GlobalDefault", &QtxSpriteAsset::GlobalDefault);
}

}  // namespace script
