// Every operation of the notice box, its constructor and accessors included, asks its hot-patch
// slot: a replacement installed by a script runs when C++ calls the operation.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/registrars.h"
#include "engine/object/scene_object.h"
#include "script/class/hotpatch.h"
#include "script/class/reflection.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/launcher/ui_notice_tip.h"

namespace vorne {
namespace {

// A Lua value of the type a replacement must return.
std::string DefaultOf(const script::Env& env, const script::TypeRef& type) {
    const std::string name = script::TypeName(env, type);
    if (name == "integer" || name == "number") return "0";
    if (name == "boolean") return "false";
    if (name == "string") return "''";
    return "nil";
}

TEST(NoticePatches, EveryOperationsReplacementRuns) {
    vorne_test::FrameDriver frames;
    script::Env env;
    RegisterShellBindings(env);
    auto tip = UINoticeTip::Instance();
    auto* host = engine::SceneObject::Create("host")->AddComponent<engine::LiveComponent>();
    std::vector<std::string> keys;
    std::vector<std::string> missed;
    for (const script::PatchEntry& e : UINoticeTip::patches.entries()) {
        keys.push_back(e.key);
        for (const script::detail::PatchForm& form : e.forms) {
            std::string results;
            for (const script::TypeRef* r : form.results) results += (results.empty() ? "" : ", ") + DefaultOf(env, *r);
            env.RunChunk("ran = nil; Native.hotpatch(Native.UINoticeTip, '" + e.key +
                         "', function(...) ran = select('#', ...); return " + results + " end)");
            if (e.key == "WaitForResponse") {
                // A routine's replacement runs when the routine starts on a host.
                host->StartRoutine(tip->WaitForResponse());
            } else {
                form.exercise(tip.get());
            }
            const auto ran = env.Global().Get<std::optional<int>>("ran");
            if (!ran || *ran < 1) missed.push_back(e.key);
            env.RunChunk("Native.hotpatch(Native.UINoticeTip, '" + e.key + "', nil)");
        }
    }
    EXPECT_THAT(missed, ::testing::IsEmpty());
    EXPECT_THAT(keys, ::testing::ElementsAre("new", "UIGameObject=", "InitGo", "ResetView", "ShowOneButtonTip",
                                             "ShowTwoButtonTip", "ShowThreeButtonTip", "HideTip", "BindCallback",
                                             "WaitForResponse", "progress", "isDone", "Dispose"));
    UINoticeTip::Release();
}

}  // namespace
}  // namespace vorne
