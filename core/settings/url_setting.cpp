/*
 * Stores the run-time addresses as empty optionals and builds the start-up address on first use.
 */
#include "core/settings/url_setting.h"

#include <cstdlib>

namespace vorne {

std::optional<std::string> URLSetting::APP_DOWNLOAD_URL;
std::optional<std::string> URLSetting::RES_DOWNLOAD_URL;
std::optional<std::string> URLSetting::LOGIN_URL;
std::optional<std::string> URLSetting::REPORT_ERROR_URL;
std::optional<std::string> URLSetting::SERVER_LIST_URL;
std::optional<std::string> URLSetting::NOTICE_URL;

const std::string& URLSetting::START_UP_URL() {
    // Built once per process, so later changes to the environment variable have no effect, and
    // Reset leaves this address alone.
    static const std::string url = [] {
        const char* host = std::getenv("VORNE_STARTUP_HOST");
        // A variable that is set but empty counts as unset.
        std::string h = host && *host ? host : "localhost";
        return "https://" + h + "/startup";
    }();
    return url;
}

void URLSetting::Reset() {
    APP_DOWNLOAD_URL.reset();
    RES_DOWNLOAD_URL.reset();
    LOGIN_URL.reset();
    REPORT_ERROR_URL.reset();
    SERVER_LIST_URL.reset();
    NOTICE_URL.reset();
}

}  // namespace vorne
