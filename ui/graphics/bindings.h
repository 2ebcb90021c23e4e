#pragma once
// Script surface of ui/graphics: radar charts, mirror effects, the scratch card, the hollow overlay and
// particle clipping.
namespace script {
class Env;
}

namespace vorne {

void RegisterRadarGraphic(script::Env& env);
void RegisterRadarMap(script::Env& env);
void RegisterMirror(script::Env& env);
void RegisterScratchCard(script::Env& env);
void RegisterHollowAndClipping(script::Env& env);

}  // namespace vorne
