#pragma once
// Application settings and the data folders. The program sets the folders at start-up.
#include <atomic>
#include <string>

namespace engine {

enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

enum class SystemLanguage {
    Chinese = 6,
    English = 10,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// How the device reaches the network (the codes are the scripts').
enum class NetworkReach { None = 0, CarrierData = 1, LocalNetwork = 2 };

class Application {
public:
    // The application data folder (the content folder).
    static std::string dataPath();
    // The read-only data folder shipped with the application.
    static std::string streamingAssetsPath();
    // The writable data folder.
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static void SetDataPath(std::string path);
    static void SetStreamingAssetsPath(std::string path);
    static void SetPersistentDataPath(std::string path);
    static void SetTemporaryCachePath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isEditor() { return false; }
    static bool isMobilePlatform();
    // True while a Player exists and has not quit.
    static bool isPlaying();
    static std::string version();
    static void SetVersion(std::string version);
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // A local network until a test or the program says otherwise.
    static NetworkReach networkReach();
    static void SetNetworkReach(NetworkReach reach);

    // Frames per second the Player paces at; <= 0 means the default of 30.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool runInBackground();
    static void set_runInBackground(bool value);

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
