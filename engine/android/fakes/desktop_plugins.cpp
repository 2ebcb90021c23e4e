#include "engine/android/fakes/desktop_plugins.h"

#include "engine/android/fakes/channel_sdk_fake.h"
#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/fakes/media_player_plugin.h"
#include "engine/android/fakes/speech_plugin.h"
#include "engine/android/fakes/photo_plugin.h"
#include "engine/android/fakes/media_scanner.h"
#include "engine/audio/microphone.h"

namespace engine::fakes {

// One line per plug-in fake; the activity comes first, the others add its methods.
void RegisterDesktopPlugins() {
    RegisterHostActivityFake();
    RegisterChannelSdkFake();
    RegisterSpeechPluginFake();
    RegisterMediaPlayerPluginFake();
    // The desktop has no microphone of its own: a scripted one that hears speech-like sound.
    Microphone::AddDevice({"Desktop microphone", 1, SpeechLikeSource()});
    RegisterPhotoPluginFake();
    RegisterMediaScannerFake();
}

}  // namespace engine::fakes
