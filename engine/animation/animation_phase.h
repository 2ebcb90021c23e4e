#pragma once
// The animation phase of the frame (Player phase 6): every animator, then every timeline player,
// stepped by the frame's delta. Installed once, by the first animator or timeline player made.
namespace engine::detail {

void EnsureAnimationHook();

}  // namespace engine::detail
