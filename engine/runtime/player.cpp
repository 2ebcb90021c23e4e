/*
 * Drives the frames: Step runs the phases of one frame, Run paces Step against the clock, and Quit
 * stops both for good. Facilities hook into phases through a process-wide list that does not
 * belong to a single player, while component callbacks walk the world's live list. Both walks fix
 * their length at the start, so a callback may add entries without being called for them in the
 * same pass.
 */
#include "engine/runtime/player.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/object/world.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

struct HookEntry {
    int token;
    Phase phase;
    std::function<void()> fn;
    bool removed = false;
};

// Tokens start at 1, which leaves 0 for ScopedPhaseHook to mean that it holds no hook. running
// counts the RunHooks calls in progress, nested ones included; entries are erased only at 0,
// because erasing shifts the indices those loops use.
struct Hooks {
    std::vector<std::shared_ptr<HookEntry>> entries;
    int next_token = 1;
    int running = 0;
};

Hooks& TheHooks() {
    static auto* h = new Hooks();
    return *h;
}

Player* g_current = nullptr;

void RunHooks(Phase phase) {
    Hooks& h = TheHooks();
    ++h.running;
    std::size_t n = h.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Holds its own reference, since a hook may call AddPhaseHook and make the vector
        // reallocate while the entry's function is running.
        std::shared_ptr<HookEntry> e = h.entries[i];
        if (e->removed || e->phase != phase) continue;
        detail::CallHook(e->fn);
    }
    --h.running;
    if (h.running == 0) std::erase_if(h.entries, [](const auto& e) { return e->removed; });
}

}  // namespace

Player::Player() {
    g_current = this;
    Application::ClearQuitRequest();
    MainThread::BindCurrentThread();
}

Player::~Player() {
    // The objects go first, so the Shutdown hooks and the clears below also drop what OnDestroy
    // handlers started or posted.
    detail::World::Get().Reset();
    RunHooks(Phase::Shutdown);
    detail::RoutineScheduler::Clear();
    MainThread::Clear();
    Input::Reset();
    Time::Reset();
    Application::ClearQuitRequest();
    // A player constructed later may have taken over g_current, and then it must stay.
    if (g_current == this) g_current = nullptr;
}

Player* Player::current() { return g_current; }

InputSource* Player::SetInputSource(std::unique_ptr<InputSource> source) {
    input_ = std::move(source);
    return input_.get();
}

int Player::AddPhaseHook(Phase phase, std::function<void()> hook) {
    Hooks& h = TheHooks();
    int token = h.next_token++;
    h.entries.push_back(std::make_shared<HookEntry>(HookEntry{token, phase, std::move(hook)}));
    return token;
}

void Player::RemovePhaseHook(int token) {
    Hooks& h = TheHooks();
    for (auto& e : h.entries)
        if (e->token == token) e->removed = true;
    // Between passes the entry is erased now; during one it is only marked, RunHooks skips it, and
    // the outermost pass erases it.
    if (h.running == 0) std::erase_if(h.entries, [](const auto& e) { return e->removed; });
}

void Player::Step(float deltaTime) {
    if (quit_) return;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    detail::World& w = detail::World::Get();
    w.inFrame() = true;
    in_frame_ = true;

    // 1. Time and input.
    float scaled = deltaTime * Time::scale();
    Time::BeginFrame(scaled, deltaTime);
    // The vector is reused each frame. Without a source it stays empty, so Input still begins its
    // frame, with no events.
    events_.clear();
    if (input_) detail::CallHook([&] { input_->Poll(Time::frameNumber(), events_); });
    Input::BeginFrame(events_, deltaTime);

    // 2. Fixed steps.
    fixed_accumulator_ += std::fmin(static_cast<double>(scaled), static_cast<double>(Time::maxCatchUp()));
    RunFixedSteps();

    // 3. Start.
    w.RunStarts();
    // 4. Update.
    CallEach(&LiveComponent::Update);
    // 5. Routines, then the main-thread queue.
    detail::RoutineScheduler::ResumeUpdateWaits();
    // Work posted by Update or by the routines above still runs in this frame, before LateUpdate.
    MainThread::Drain();
    // 6. Animators and timelines.
    RunHooks(Phase::Animation);
    // 7. LateUpdate.
    CallEach(&LiveComponent::LateUpdate);
    // 8. UI layout, then graphics.
    RunHooks(Phase::UILayout);
    RunHooks(Phase::UIGraphic);
    // 9. Render.
    RunHooks(Phase::Render);
    // 10. End of frame.
    detail::RoutineScheduler::ResumeEndOfFrame();
    w.ProcessDestroyQueue(Time::scaledElapsed());
    w.RunPendingLoad();

    w.inFrame() = false;
    in_frame_ = false;
    w.FlushIfIdle();
    if (Application::quitRequested()) Quit();
}

// Spends the accumulated time in whole steps and keeps the rest for the next frame: with a step of
// 0.02, an accumulated 0.05 gives two steps and leaves 0.01. Step adds at most Time::maxCatchUp()
// per frame, which limits the burst of steps after a long stall.
void Player::RunFixedSteps() {
    double step = Time::fixedStepTime();
    // A hair of tolerance, so 0.02 s frames give exactly one step each.
    while (fixed_accumulator_ + 1e-7 >= step) {
        fixed_accumulator_ -= step;
        // The tolerance lets a step begin up to 1e-7 early, which would leave a tiny negative
        // remainder.
        if (fixed_accumulator_ < 0.0) fixed_accumulator_ = 0.0;
        fixed_time_ += step;
        Time::SetFixedTime(fixed_time_);
        Time::SetInFixedStep(true);
        CallEach(&LiveComponent::FixedUpdate);
        RunHooks(Phase::Physics);
        Time::SetInFixedStep(false);
    }
}

void Player::CallEach(void (LiveComponent::*hook)()) {
    auto& list = detail::World::Get().liveComponents();
    detail::CallScope scope;
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        LiveComponent* b = list[i];
        if (!b || !detail::World::Ready(b)) continue;
        detail::Guarded([b, hook] { (b->*hook)(); });
    }
}

// Walks the list as CallEach does, but tests World::Live in place of World::Ready and takes a
// callable, so a notice can carry an argument.
template <class F>
static void Notify(F&& f) {
    auto& list = detail::World::Get().liveComponents();
    detail::CallScope scope;
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        LiveComponent* b = list[i];
        if (!b || !detail::World::Live(b)) continue;
        detail::Guarded([&] { f(b); });
    }
}

void Player::Pause(bool paused) {
    Notify([paused](LiveComponent* b) { b->OnApplicationPause(paused); });
    detail::World::Get().FlushIfIdle();
}

void Player::Focus(bool focused) {
    Notify([focused](LiveComponent* b) { b->OnApplicationFocus(focused); });
    detail::World::Get().FlushIfIdle();
}

void Player::Quit() {
    if (quit_) return;
    // Set before the notices, so an OnApplicationQuit handler that calls Quit again returns at
    // once and no component is told twice.
    quit_ = true;
    Notify([](LiveComponent* b) { b->OnApplicationQuit(); });
    Preferences::Save();
    detail::World::Get().FlushIfIdle();
}

int Player::Run(int maxFrames) {
    int frames = 0;
    double last = Time::Now();
    while (!quit_ && (maxFrames < 0 || frames < maxFrames)) {
        // Catches a request made before the first frame or between frames; Step would notice it
        // only after running one more frame.
        if (Application::quitRequested()) {
            Quit();
            break;
        }
        int fps = Application::targetFrameRate();
        if (fps <= 0) fps = 30;
        double period = 1.0 / fps;
        double start = Time::Now();
        // The first frame has no earlier start to measure from, so it gets one period, 1/30 s at
        // 30 fps. Later frames get the time from start to start, sleep included.
        double delta = frames == 0 ? period : start - last;
        last = start;
        Step(static_cast<float>(delta));
        ++frames;
        // Only the rest of the period is slept: at 50 fps a frame that took 5 ms leaves 15 ms. A
        // frame that overran does not sleep, and its length shows up in the next delta.
        double remaining = start + period - Time::Now();
        if (remaining > 0 && !quit_) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
    // Reached with quit_ unset when maxFrames ran out. Run thus leaves the player stopped either
    // way, and another Run returns 0.
    if (!quit_) Quit();
    return frames;
}

}  // namespace engine
