#pragma once
// Records of a streaming request to the speech service and of its audio frames. This build sends
// whole files instead ("runeAsrFile"), so nothing fills or sends them; they keep their shape for
// scripts and a later streaming client.
#include <sstream>
#include <string>

namespace vorne {

struct XunFeiConfig {
    std::string APPID;
    std::string APISecret;
    std::string APIKey;
    std::string Host;
    std::string TargetPath;
};

struct XfyunWebSocketSendRequest {
    struct Common {
        std::string app_id;
    } common;
    struct Business {
        std::string language = "zh_cn";
        std::string domain = "iat";
        std::string accent = "mandarin";
    } business;
    struct Data {
        int status = 0;
        std::string encoding = "lame";
        std::string format = "audio/L16;rate=8000";
        std::string audio;
    } data;
};

enum class AudioFrameStatus : int { UnDefine = -1, Start = 0, Middle = 1, End = 2 };

struct AudioData {
    AudioFrameStatus frameStatus = AudioFrameStatus::UnDefine;
    std::ostringstream audioDataSb;

    void Reset() {
        frameStatus = AudioFrameStatus::UnDefine;
        audioDataSb.str({});
        audioDataSb.clear();
    }
};

}  // namespace vorne
