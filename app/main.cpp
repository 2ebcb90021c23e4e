// vorne: boots the shell on a content folder and runs its frames until the scripts quit.
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/settings/define.h"
#include "core/settings/launch.h"
#include "boot/main.h"
#include "engine/device/application.h"
#include "engine/device/resources.h"
#include "engine/input/recorded_input_source.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/player.h"
#include "engine/web/web_transport.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string content;
    std::string persistent;
    long long frames = -1;
    bool fast = false;
    bool direct = false;
    std::string input;
    std::string server;
};

const char* kUsage =
    "usage: vorne [CONTENT] [--persistent DIR] [--frames N] [--fast] [--direct] [--input FILE] "
    "[--server HOST:PORT]";

std::string DefaultPersistent() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vorne";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vorne";
    return (fs::temp_directory_path() / "vorne").string();
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--persistent") {
            if (!value(o.persistent)) return std::nullopt;
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return std::nullopt;
            // Decimal digits only; a count too large to hold is an error, not "unlimited".
            long long v = 0;
            const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
            if (n.empty() || r.ec != std::errc() || r.ptr != n.data() + n.size() || v < 0) return std::nullopt;
            o.frames = v;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--direct") {
            o.direct = true;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(o.server) || o.server.find(':') == std::string::npos) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            return std::nullopt;
        } else if (!a.empty() && a[0] != '-' && o.content.empty()) {
            o.content = a;
        } else {
            return std::nullopt;
        }
    }
    if (o.content.empty()) o.content = VORNE_DEMO_CONTENT;
    if (o.persistent.empty()) o.persistent = DefaultPersistent();
    return o;
}

volatile std::sig_atomic_t g_signalled = 0;

extern "C" void OnSignal(int) {
    g_signalled = 1;
    engine::Application::Quit();
}

// Quit on SIGINT and SIGTERM from the first instruction on, also when the parent left them
// blocked: a signal that came early is remembered and delivers quit once the player exists.
void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);
}

// The longest the fixed-step loop waits between two frames for local file reads to end.
constexpr double kFileReadWaitSeconds = 30;

}  // namespace

int main(int argc, char** argv) {
    InstallSignalHandlers();
    std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    std::error_code ec;
    fs::path content = fs::absolute(options->content, ec);
    if (!fs::is_directory(content, ec)) {
        engine::Log::Error(engine::Format("content folder not found: {0}", content.string()));
        return 2;
    }
    fs::path persistent = fs::absolute(options->persistent, ec);
    fs::create_directories(persistent, ec);

    engine::Application::SetDataFolder(content.string());
    engine::Application::SetReadOnlyFolder((content / "StreamingAssets").string());
    engine::Application::SetWritableFolder(persistent.string());
    engine::Resources::SetRoot((content / "Resources").string());
    vorne::Define::useLuaAB = !options->direct;
    vorne::Launch::server = options->server;

    engine::Player player;
    if (g_signalled) engine::Application::Quit();  // the player starts with no request pending
    if (!options->input.empty()) {
        auto source = engine::RecordedInputSource::Load(options->input);
        if (!source) return 2;  // the reader has logged the line at fault
        player.SetInputSource(std::move(source));
    }

    // The first scene carries the boot component.
    engine::Scenes::AddScene("boot", [] { engine::SceneObject::Create("Main")->AddComponent<vorne::Main>(); });
    engine::Scenes::LoadScene(0);

    // A boot that can run no script ends the run at the end of that frame.
    engine::ScopedPhaseHook bootWatch(engine::Phase::Render, [] {
        if (vorne::Main::BootFailed()) engine::Application::Quit();
    });

    if (options->fast) {
        // Frames back to back would race local reads that run on the real clock (the driver
        // bundle among them), so each frame starts once the reads begun before it have ended:
        // every run sees them end in the same frame.
        const float fastDelta = 1.0f / 30.0f;
        for (long long frame = 0; !player.hasQuit() && (options->frames < 0 || frame < options->frames); ++frame) {
            engine::WaitForFileReads(kFileReadWaitSeconds);
            player.Step(fastDelta);
        }
        if (!player.hasQuit()) player.Quit();
    } else {
        int limit = options->frames < 0 ? -1 : static_cast<int>(std::min<long long>(options->frames, INT32_MAX));
        player.Run(limit);
    }
    if (vorne::Main::BootFailed()) {
        engine::Log::Error("boot failed: no script can run");
        return 1;
    }
    if (!vorne::Main::ScriptsStarted()) {
        engine::Log::Error("the run ended before any script ran");
        return 1;
    }
    return 0;
}
