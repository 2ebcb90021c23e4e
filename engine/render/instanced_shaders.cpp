/*
 * Describes the grass shader to the shader registry when no shader of that name is found, and
 * otherwise returns the one already there.
 */
#include "engine/render/instanced_shaders.h"

#include <string>

namespace engine {

Shader* StockGrassShader() {
    // The name is the key, so repeated calls don't register a second copy.
    if (Shader* s = Shader::Find(kStockGrassShaderName)) return s;
    ShaderDescription d;
    d.name = std::string(kStockGrassShaderName);
    d.queue = Shader::kOpaqueQueue;
    d.tags = {{"RenderType", "Opaque"}};
    d.properties = {{"_Color", PropertyKind::Color, Vector4(1, 1, 1, 1)},
                    {"_MainTex", PropertyKind::Texture, {}},
                    {std::string(kPlayerPositionProperty), PropertyKind::Vector, {}},
                    {std::string(kEditModelShowProperty), PropertyKind::Float, {}}};
    return Shader::Register(std::move(d));
}

}  // namespace engine
