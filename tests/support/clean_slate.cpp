#include "tests/support/clean_slate.h"

#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/crash/crash_reporting.h"
#include "engine/device/application.h"
#include "engine/device/device_info.h"
#include "engine/device/preferences.h"
#include "engine/device/resources.h"
#include "engine/device/screen.h"
#include "engine/device/vibrator.h"
#include "engine/input/input.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/object/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "engine/render/frame_draw.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layers.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"
#include "engine/web/web_request.h"
#include "engine/web/web_transport.h"

namespace vorne_test {

namespace {

std::vector<std::function<void()>>& Layers() {
    static std::vector<std::function<void()>> layers;
    return layers;
}

// What a Player's end does, for tests that made objects without one. It goes first: destroyed
// components may still call into the services below.
void TearDownWorld() {
    engine::detail::World::Get().Reset();
    engine::detail::RoutineScheduler::Clear();
    engine::MainThread::Clear();
    engine::MainThread::BindCurrentThread();
    engine::Scenes::ClearList();
}

void ResetEngineServices() {
    engine::Input::Reset();
    engine::Time::Reset();
    engine::Time::SetClockSource(nullptr);

    engine::SetTransport(nullptr);
    engine::WebRequest::set_maxDownloadBytes(512ull * 1024 * 1024);
    engine::AssetBundle::UnloadAll(true);
    engine::AssetStore::Clear();

    engine::Application::Reset();
    engine::Resources::SetRoot({});
    engine::Preferences::Reload();  // after the folders: the next use reads from the new place
    engine::DeviceInfo::Reset();
    engine::Screen::Reset();
    engine::Vibrator::Reset();
    engine::CrashReporting::Reset();
    engine::JavaBridge::Clear();
    engine::JavaBridge::SetMessageReceiver(nullptr);

    engine::physics::Reset();
    engine::nav::NavMesh::Reset();
    engine::SortingLayers::Reset();
    engine::ShaderGlobals::Reset();
    engine::FrameDraw::Reset();
    engine::Log::ResetSink();
}

}  // namespace

void CleanSlate::Reset() {
    TearDownWorld();
    for (auto it = Layers().rbegin(); it != Layers().rend(); ++it) (*it)();
    // A layer's reset may have queued work or made objects of its own.
    TearDownWorld();
    ResetEngineServices();
}

bool CleanSlate::AddLayer(std::function<void()> reset) {
    Layers().push_back(std::move(reset));
    return true;
}

}  // namespace vorne_test
