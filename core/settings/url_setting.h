#pragma once
// Static network addresses. The scripts set the six run-time addresses; the start-up address is
// built in, with its host taken from configuration (VORNE_STARTUP_HOST, default "localhost").
#include <optional>
#include <string>

namespace vorne {

class URLSetting {
public:
    static const std::string& START_UP_URL();

    static std::optional<std::string> APP_DOWNLOAD_URL;
    static std::optional<std::string> RES_DOWNLOAD_URL;
    static std::optional<std::string> LOGIN_URL;
    static std::optional<std::string> REPORT_ERROR_URL;
    static std::optional<std::string> SERVER_LIST_URL;
    static std::optional<std::string> NOTICE_URL;

    static void Reset();  // every run-time address back to null (tests)
};

}  // namespace vorne
