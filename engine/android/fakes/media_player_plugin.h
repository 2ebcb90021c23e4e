#pragma once
// The media-player plug-in of a desktop run (class AndroidMediaPlayer of the host package):
//   "playMP3" (path)   plays the file: "isPlaying" answers "1" until it has played out
//   "stopMP3" ("")     stops at once
//   "isPlaying" ("")   "1" while playing, "0" otherwise
// Nothing is heard on the desktop. A play lasts playSeconds of the frame clock
// (Time::unscaledElapsed) when set, otherwise the file's length at 16 kbit/s (what the voice
// recorder writes). A missing file throws as the Java player does.
#include <string>
#include <vector>

namespace engine::fakes {

inline constexpr const char* kMediaPlayerClass = "AndroidMediaPlayer";

struct MediaPlayerOptions {
    double playSeconds = 0;  // > 0: every play lasts this long
    bool failPlay = false;   // "playMP3" throws
    // The text "isPlaying" answers while playing (tests of answers other than "1").
    std::string playingAnswer = "1";
};

void RegisterMediaPlayerPluginFake(MediaPlayerOptions options = {});
void UnregisterMediaPlayerPluginFake();

struct MediaPlayerCall {
    std::string method;
    std::string argument;
};
std::vector<MediaPlayerCall> MediaPlayerCalls();
// The file of the latest play, its size in bytes and how long it plays.
std::string MediaPlayerLastPath();
long long MediaPlayerLastBytes();
double MediaPlayerLastSeconds();

}  // namespace engine::fakes
