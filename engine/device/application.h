#pragma once
// Application settings and the data folders. The program sets the folders at start-up.
#include <atomic>
#include <string>

namespace engine {

enum class HostPlatform {
    MacTool = 0,
    Mac = 1,
    Windows = 2,
    WindowsTool = 7,
    Ios = 8,
    Android = 11,
    Linux = 13,
    LinuxTool = 16,
    Browser = 17,
};

enum class Language {
    Chinese = 6,
    English = 10,
    SimplifiedChinese = 40,
    TraditionalChinese = 41,
    Unknown = 42,
};

// How the device reaches the network (the codes are the scripts').
enum class NetworkReach { None = 0, CarrierData = 1, LocalNetwork = 2 };

class Application {
public:
    // The application data folder (the content folder).
    static std::string dataFolder();
    // The read-only data folder shipped with the application.
    static std::string readOnlyFolder();
    // The writable data folder.
    static std::string writableFolder();
    static std::string cacheFolder();
    static void SetDataFolder(std::string path);
    static void SetReadOnlyFolder(std::string path);
    static void SetWritableFolder(std::string path);
    static void SetCacheFolder(std::string path);

    static HostPlatform platform();
    static void SetPlatform(HostPlatform platform);
    static bool isEditor() { return false; }
    static bool onPhone();
    // True while a Player exists and has not quit.
    static bool running();
    static std::string version();
    static void SetVersion(std::string version);
    static Language language();
    static void SetLanguage(Language language);
    // A local network until a test or the program says otherwise.
    static NetworkReach networkReach();
    static void SetNetworkReach(NetworkReach reach);

    // Frames per second the Player paces at; <= 0 means the default of 30.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool keepsRunningInBackground();
    static void set_keepsRunningInBackground(bool value);

    // Asks the Player to quit at the end of the current frame. Async-signal-safe (one atomic
    // store), so a signal handler may call it.
    static void Quit();
    static bool quitRequested() noexcept;
    // The Player clears the request when it starts.
    static void ClearQuitRequest() noexcept;

    // Every setting back to its start-up value (tests).
    static void Reset();
};

}  // namespace engine
