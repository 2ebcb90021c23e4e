// The follower managers' state goes back to "never made" with every test's clean slate.
#include "presentation/follow/follow_manager.h"
#include "presentation/follow/line_renderer_manager.h"
#include "presentation/follow/scene_ui_manager.h"
#include "presentation/follow/transform_follow_manager.h"
#include "tests/support/clean_slate.h"

namespace {
const bool registered = vorne_test::CleanSlate::AddLayer([] {
    vorne::FollowManager::ResetForTests();
    vorne::TransformFollowManager::ResetForTests();
    vorne::LineRendererManager::ResetForTests();
    vorne::SceneUIManager::ResetForTests();
});
}  // namespace
