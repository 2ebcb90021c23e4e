// vorne: boots the shell on a content folder and runs its frames until the scripts quit.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/settings/define.h"
#include "core/settings/launch.h"
#include "boot/main.h"
#include "engine/android/fakes/desktop_plugins.h"
#include "engine/assets/image_codec.h"
#include "engine/device/application.h"
#include "engine/device/resources.h"
#include "engine/input/recorded_input_source.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/render/frame_draw.h"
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
    std::string capture;
    long long captureFrame = -1;  // -1: after the last frame
};

const char* kUsage =
    "usage: vorne [CONTENT] [--persistent DIR] [--frames N] [--fast] [--direct] [--input FILE] "
    "[--server HOST:PORT] [--capture FILE.png [--capture-frame N]]";

std::string DefaultPersistent() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vorne";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vorne";
    return (fs::temp_directory_path() / "vorne").string();
}

// Decimal digits only; a count too large to hold is an error, not "unlimited".
bool ParseCount(const std::string& n, long long& out) {
    long long v = 0;
    const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    if (n.empty() || r.ec != std::errc() || r.ptr != n.data() + n.size() || v < 0) return false;
    out = v;
    return true;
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
            if (!value(n) || !ParseCount(n, o.frames)) return std::nullopt;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--direct") {
            o.direct = true;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(o.server) || o.server.find(':') == std::string::npos) return std::nullopt;
        } else if (a == "--capture") {
            if (!value(o.capture) || o.capture.empty()) return std::nullopt;
        } else if (a == "--capture-frame") {
            std::string n;
            if (!value(n) || !ParseCount(n, o.captureFrame) || o.captureFrame < 1) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            return std::nullopt;
        } else if (!a.empty() && a[0] != '-' && o.content.empty()) {
            o.content = a;
        } else {
            return std::nullopt;
        }
    }
    if (o.captureFrame > 0 && o.capture.empty()) return std::nullopt;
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

// The screen as the render phase (or a drawing pass made for the reading) left it, top row first.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

ScreenPicture ReadPicture() {
    ScreenPicture p;
    p.rgba = engine::FrameDraw::ReadScreen();
    p.width = engine::FrameDraw::screenWidth();
    p.height = engine::FrameDraw::screenHeight();
    return p;
}

// Encodes the picture as PNG and puts it at `path` through a temporary file in the same folder, so
// a reader never sees half a file and a failed write leaves an older capture as it was.
bool WriteCapture(const ScreenPicture& picture, const fs::path& path, std::string& error) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    if (picture.width < 1 || picture.height < 1 || picture.rgba.size() != row * picture.height) {
        error = "the screen holds no picture";
        return false;
    }
    // The encoder takes the bottom row first.
    std::vector<std::uint8_t> flipped(picture.rgba.size());
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(flipped.data() + row * y, picture.rgba.data() + row * (picture.height - 1 - y), row);
    const std::vector<std::uint8_t> png =
        engine::image::EncodePng(flipped.data(), picture.width, picture.height, engine::PixelFormat::Rgba8888);
    if (png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    fs::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (out) out.close();
        if (!out) {
            error = std::strerror(errno);
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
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
    // This program runs on the desktop: the phone's plug-ins are answered by their fakes.
    engine::fakes::RegisterDesktopPlugins();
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

    // --capture-frame N takes the picture in the render phase of the Nth frame, after the cameras drew.
    std::optional<ScreenPicture> captured;
    long long renderPhases = 0;
    engine::ScopedPhaseHook captureHook;
    if (options->captureFrame > 0) {
        captureHook = engine::ScopedPhaseHook(engine::Phase::Render, [&] {
            if (++renderPhases == options->captureFrame) captured = ReadPicture();
        });
    }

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
    if (!options->capture.empty()) {
        if (options->captureFrame < 0) captured = ReadPicture();
        if (!captured) {
            engine::Log::Error(engine::Format("no capture written: the run ended before frame {0}", options->captureFrame));
            return 3;
        }
        std::string error;
        if (!WriteCapture(*captured, fs::absolute(options->capture, ec), error)) {
            engine::Log::Error(engine::Format("cannot write the capture {0}: {1}", options->capture, error));
            return 3;
        }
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
