#pragma once
// Script surface of ui/tween: the component tweens and their setters, the eased tweeners.
namespace script {
class Env;
}

namespace vorne {

void RegisterTweenBase(script::Env& env);
void RegisterComponentTweens(script::Env& env);
void RegisterTweenUtil(script::Env& env);
void RegisterTweener(script::Env& env);
void RegisterTweenCanvasGroupAlpha(script::Env& env);
void RegisterTweenAnimatorWeight(script::Env& env);
void RegisterAnimationOrTween(script::Env& env);

}  // namespace vorne
