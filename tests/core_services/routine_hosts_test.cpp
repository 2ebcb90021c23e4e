/*
 * Drives task states, the task host and two other singletons through simulated frames and checks
 * what ran by which frame. A task is built from a step function or a routine, started, and then
 * carried along by stepping `frames`; `advanced` counts the step calls and `lua` records the
 * script function that reports the end. Expectations placed before a step therefore describe the
 * state right after Start, Stop or Pause. The singleton tests look up a host by its accessor, and
 * two of them destroy it and ask for it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "core/routines/check_fps.h"
#include "core/routines/coroutine_tool.h"
#include "core/routines/task_manager.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

using Task = TaskManager::TaskState;

class RoutineHostsTest : public ::testing::Test {
protected:
    // A task of `steps` steps that each wait one frame, counting how often it was advanced.
    std::shared_ptr<Task> Counting(int steps, script::Function callback) {
        // The count is held by a shared_ptr, so copies of the lambda draw on the same countdown.
        auto left = std::make_shared<int>(steps);
        return std::make_shared<Task>(
            [this, left]() -> std::optional<engine::RoutineWait> {
                ++advanced;
                // The call that finds the count used up has already been counted above. With two
                // steps the count reads 2, 1, 0, and the third call returns nullopt.
                if ((*left)-- <= 0) return std::nullopt;
                return engine::RoutineWait(engine::NextFrame{});
            },
            std::move(callback));
    }

    vorne_test::FrameDriver frames;
    vorne_test::ScriptRecorder lua;
    int advanced = 0;
};

TEST_F(RoutineHostsTest, TaskRunsItsStepsThenCallsTheScriptOnce) {
    auto task = Counting(2, lua.Recorder("done"));
    task->Start();
    EXPECT_TRUE(task->Running());
    EXPECT_EQ(advanced, 0);  // the wrapper waits one frame first
    frames.Steps(5);
    EXPECT_EQ(advanced, 3);  // two steps, then the call that reports the end
    EXPECT_FALSE(task->Running());
    EXPECT_EQ(lua.Calls(), std::vector<std::string>{"done:"});
    EXPECT_NE(engine::SceneObject::Find("TaskManager"), nullptr);
}

TEST_F(RoutineHostsTest, StartedAndStoppedInOneFrameNeverAdvances) {
    auto task = Counting(10, lua.Recorder("done"));
    task->Start();
    task->Stop();
    EXPECT_TRUE(lua.Calls().empty());
    frames.Step();
    EXPECT_EQ(advanced, 0);
    // The end is reported on the frame after Stop, even though no step ever ran.
    EXPECT_EQ(lua.Calls(), std::vector<std::string>{"done:"});
    EXPECT_TRUE(task->stopped);
}

TEST_F(RoutineHostsTest, PausedTaskDoesNotAdvance) {
    auto task = Counting(100, script::Function());
    task->Start();
    frames.Steps(3);
    const int before = advanced;
    task->Pause();
    EXPECT_TRUE(task->Paused());
    frames.Steps(20);
    EXPECT_EQ(advanced, before);
    task->Unpause();
    frames.Steps(2);
    EXPECT_GT(advanced, before);
    task->Stop();
    frames.Step();
}

TEST_F(RoutineHostsTest, AnErrorInTheTaskEndsItWithoutTheScriptFunction) {
    auto task = std::make_shared<Task>(
        []() -> std::optional<engine::RoutineWait> { throw engine::InvalidStateError("step failed"); },
        lua.Recorder("done"));
    engine::LogCapture log;
    task->Start();
    frames.Steps(3);
    EXPECT_TRUE(log.Contains("step failed"));
    EXPECT_TRUE(lua.Calls().empty());
}

TEST_F(RoutineHostsTest, TaskOverARoutineWaitsForAllOfIt) {
    // The counter comes in as an argument because a coroutine copies its parameters into its own
    // frame, while captures would stay behind in the lambda object.
    auto body = [](int* n) -> engine::Routine {
        for (int i = 0; i < 3; ++i) {
            ++*n;
            co_await engine::NextFrame{};
        }
    };
    int n = 0;
    auto task = std::make_shared<Task>(body(&n), lua.Recorder("done"));
    task->Start();
    frames.Steps(6);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(lua.Calls(), std::vector<std::string>{"done:"});
}

TEST_F(RoutineHostsTest, TaskHostIsRecreatedAfterItWasDestroyed) {
    TaskManager* first = TaskManager::Instance();
    EXPECT_EQ(TaskManager::Instance(), first);
    engine::Object::DestroyNow(first->sceneObject());
    TaskManager* second = TaskManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sceneObject()->name(), "TaskManager");
}

TEST_F(RoutineHostsTest, CoroutineToolIsAComponentSingleton) {
    CoroutineTool* tool = CoroutineTool::Instance();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->sceneObject()->name(), "CoroutineTool");
    EXPECT_EQ(CoroutineTool::Instance(), tool);
    tool->DestroySelf();
    frames.Step();
}

TEST_F(RoutineHostsTest, FrameRateMeterAveragesEveryHalfSecond) {
    CheckFPS* meter = CheckFPS::Instance();
    EXPECT_EQ(meter->sceneObject()->name(), "FPS");
    frames.Step(0.1f);
    EXPECT_TRUE(std::isnan(meter->fps));  // taken before any frame was counted
    frames.Steps(5, 0.1f);
    // Five frames over 5 x 0.1 = 0.5 s make 10 frames a second.
    EXPECT_NEAR(meter->fps, 10.0f, 0.01f);
    // At time scale 0 the value stays and nothing poisons the sum.
    engine::Time::set_scale(0);
    frames.Steps(5, 0.1f);
    engine::Time::set_scale(1);
    frames.Steps(10, 0.05f);  // the next half second of scaled time
    // Ten frames of 0.05 s fill 0.5 s, so 10 / 0.5 = 20. The five frames at scale 0 must not be
    // counted in.
    EXPECT_NEAR(meter->fps, 20.0f, 0.01f);

    CheckFPS::Destroy();
    frames.Step(0.1f);
    CheckFPS* fresh = CheckFPS::Instance();
    EXPECT_NE(fresh, nullptr);
    frames.Steps(7, 0.25f);
    // With equal frames of 0.25 s the average is 1 / 0.25 = 4, wherever the half-second window
    // falls.
    EXPECT_NEAR(fresh->fps, 4.0f, 0.01f);
}

}  // namespace
}  // namespace vorne
