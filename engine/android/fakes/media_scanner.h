#pragma once
// The system media scanner of a desktop run: the Java class android.media.MediaScannerConnection,
// built with (context, client) and scanning files with its static
// scanFile(context, paths, mimeTypes, callback). It records what it was asked to scan and every
// connection object made, so tests can check that each one was released.
#include <cstddef>
#include <string>
#include <vector>

namespace engine::fakes {

inline constexpr const char* kMediaScannerClass = "android.media.MediaScannerConnection";

struct MediaScannerOptions {
    bool failConstruction = false;
    bool failScan = false;
};

void RegisterMediaScannerFake(MediaScannerOptions options = {});
void UnregisterMediaScannerFake();

// Every path scanFile was given, in order.
std::vector<std::string> MediaScannerScannedPaths();
// Connection objects made so far, and those of them not yet released (disposed).
std::size_t MediaScannerConnectionsMade();
std::size_t MediaScannerConnectionsHeld();

}  // namespace engine::fakes
