#pragma once
// Script surface of ui/text: text mesh effects, the underline, the typewriters, the fading text and
// the shader text outline.
namespace script {
class Env;
}

namespace vorne {

void RegisterTextMeshEffects(script::Env& env);
void RegisterUnderLineText(script::Env& env);
void RegisterTypewriterEffect(script::Env& env);
void RegisterTypeTextComponent(script::Env& env);
void RegisterTypeTextComponentUtility(script::Env& env);
void RegisterUIText(script::Env& env);
void RegisterTextExtend1(script::Env& env);
void RegisterLocalizedTexts(script::Env& env);
void RegisterText2DOutline(script::Env& env);

}  // namespace vorne
