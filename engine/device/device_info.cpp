/*
 * Answers questions about the device from recorded values guarded by one mutex, plus a few fixed
 * answers. The install id is the exception: it is worked out on first request, from a file in the
 * writable folder or from random digits, and then cached. The writable folder should therefore be
 * set before the first request for the id.
 */
#include "engine/device/device_info.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "engine/device/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {
struct Info {
    std::mutex mutex;
    std::string model = "Vorne Headless";
    std::string name = "vorne";
    std::string unique_id;
    DeviceKind kind = DeviceKind::Vibrator;
};
Info& I() {
    static auto* i = new Info();
    return *i;
}

// Accepts exactly 32 lowercase hex digits, the form NewId makes; uppercase digits are rejected.
bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    // Each digit uses the low four bits of one random draw, so 32 digits carry 128 bits.
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() & 15u]);
    return id;
}
}  // namespace

DeviceKind DeviceInfo::deviceKind() {
    std::lock_guard lock(I().mutex);
    return I().kind;
}
void DeviceInfo::SetDeviceKind(DeviceKind kind) {
    std::lock_guard lock(I().mutex);
    I().kind = kind;
}

std::string DeviceInfo::model() {
    std::lock_guard lock(I().mutex);
    return I().model;
}
std::string DeviceInfo::name() {
    std::lock_guard lock(I().mutex);
    return I().name;
}

// The lock is held through the file work, so two threads asking at once get the same id.
// Application's mutex is taken inside this one, so that order must be kept.
std::string DeviceInfo::installId() {
    std::lock_guard lock(I().mutex);
    if (!I().unique_id.empty()) return I().unique_id;
    std::string folder = Application::writableFolder();
    std::string id;
    if (!folder.empty()) {
        std::filesystem::path file = std::filesystem::path(folder) / "device_id";
        std::ifstream in(file, std::ios::binary);
        if (in) std::getline(in, id);
        // A missing file leaves id empty, which fails the check just as damaged content does;
        // either way a new id is made.
        if (!IsHexId(id)) {
            id = NewId();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            std::filesystem::path tmp = file;
            tmp += ".tmp";
            {
                // The inner scope closes the stream, flushing it before the rename puts the file
                // in place.
                std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
                out << id;
            }
            std::filesystem::rename(tmp, file, ec);
            if (ec) Log::Warning(Format("device id not stored: {0}", ec.message()));
        }
    } else {
        id = NewId();
    }
    I().unique_id = id;
    return id;
}

std::string DeviceInfo::osName() { return "Android OS (headless)"; }
int DeviceInfo::memoryMb() { return 4096; }
int DeviceInfo::cpuCount() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; callers then get 1.
    return n == 0 ? 1 : static_cast<int>(n);
}
std::string DeviceInfo::gpuName() { return "Null Device"; }
void DeviceInfo::SetModel(std::string model) {
    std::lock_guard lock(I().mutex);
    I().model = std::move(model);
}
void DeviceInfo::SetName(std::string name) {
    std::lock_guard lock(I().mutex);
    I().name = std::move(name);
}
void DeviceInfo::SetInstallId(std::string id) {
    std::lock_guard lock(I().mutex);
    // An empty id clears the cache, so the next installId call looks at the file again.
    I().unique_id = std::move(id);
}
void DeviceInfo::Reset() {
    std::lock_guard lock(I().mutex);
    I().model = "Vorne Headless";
    I().name = "vorne";
    I().unique_id.clear();
    I().kind = DeviceKind::Vibrator;
}

}  // namespace engine
