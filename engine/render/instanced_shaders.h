#pragma once
// The render pipeline's stock shader for instanced grass. Grass materials give it the player's
// position (the grass bends away from it) and the authoring switch that shows the source models.
//   "Vorne/Instanced Grass"  queue 2000, RenderType "Opaque"; declares "_Color" (white),
//                            "_MainTex", "_PlayerPosition" (vector) and "_EditModelShow" (float, 0)
#include <string_view>

#include "engine/render/shader.h"

namespace engine {

inline constexpr std::string_view kStockGrassShaderName = "Vorne/Instanced Grass";
inline constexpr std::string_view kPlayerPositionProperty = "_PlayerPosition";
inline constexpr std::string_view kEditModelShowProperty = "_EditModelShow";

// Registered on first use.
Shader* StockGrassShader();

}  // namespace engine
