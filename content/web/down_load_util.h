#pragma once
// Static GETs for the scripts, run on the task host. The script function receives a success flag
// first: Download gives (true, text) or (false, response code); DownloadAssetFileAsync gives
// (true, request) or (false, response code, address). The request is disposed once the function
// returns, so the function takes the data during the call. Main thread.
#include <string>

#include "script/state/function.h"

namespace vorne {

class DownLoadUtil {
public:
    static void Download(const std::string& url, script::Function callback);
    static void DownloadAssetFileAsync(const std::string& url, script::Function callback);
};

}  // namespace vorne
