#pragma once
// Script surface of ui/graphics: radar charts, the mirror effects and the scratch card.
namespace script {
class Env;
}

namespace vorne {

void RegisterRadarGraphic(script::Env& env);
void RegisterRadarMap(script::Env& env);
void RegisterMirror(script::Env& env);
void RegisterScratchCard(script::Env& env);

}  // namespace vorne
