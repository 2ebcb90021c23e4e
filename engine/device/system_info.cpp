/*
 * Answers questions about the device from one shared record guarded by a mutex, plus a few fixed
 * values. The setters overwrite the record and Reset restores its defaults. The unique id is made
 * lazily: the first query takes it from the record, then from a file in the persistent folder, and
 * otherwise generates and stores one.
 */
#include "engine/device/system_info.h"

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
    DeviceKind kind = DeviceKind::Handheld;
};
Info& I() {
    static auto* i = new Info();
    return *i;
}

// Accepts exactly 32 lower-case hex digits, so an empty, cut-off or upper-case id is rejected.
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
    // The low four bits pick the digit: 171 & 15 is 11, which gives 'b'. 32 digits make 128 bits.
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() & 15u]);
    return id;
}
}  // namespace

DeviceKind SystemInfo::deviceKind() {
    std::lock_guard lock(I().mutex);
    return I().kind;
}
void SystemInfo::SetDeviceKind(DeviceKind kind) {
    std::lock_guard lock(I().mutex);
    I().kind = kind;
}

std::string SystemInfo::deviceModel() {
    std::lock_guard lock(I().mutex);
    return I().model;
}
std::string SystemInfo::deviceName() {
    std::lock_guard lock(I().mutex);
    return I().name;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    // Held through the file work, so threads asking at the same time get one id. The mutex is not
    // recursive: nothing called from here may use a locking SystemInfo method.
    std::lock_guard lock(I().mutex);
    if (!I().unique_id.empty()) return I().unique_id;
    std::string folder = Application::persistentDataPath();
    std::string id;
    if (!folder.empty()) {
        std::filesystem::path file = std::filesystem::path(folder) / "device_id";
        std::ifstream in(file, std::ios::binary);
        if (in) std::getline(in, id);
        // A missing file leaves id empty, so it takes the same path as a malformed one.
        if (!IsHexId(id)) {
            id = NewId();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            std::filesystem::path tmp = file;
            tmp += ".tmp";
            {
                std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
                out << id;
            }
            std::filesystem::rename(tmp, file, ec);
            // The new id still serves this process when it could not be stored.
            if (ec) Log::Warning(Format("device id not stored: {0}", ec.message()));
        }
    } else {
        id = NewId();
    }
    I().unique_id = id;
    return id;
}

std::string SystemInfo::operatingSystem() { return "Android OS (headless)"; }
int SystemInfo::systemMemorySize() { return 4096; }
int SystemInfo::processorCount() {
    // The standard allows 0 when the count is unknown.
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}
std::string SystemInfo::graphicsDeviceName() { return "Null Device"; }
void SystemInfo::SetDeviceModel(std::string model) {
    std::lock_guard lock(I().mutex);
    I().model = std::move(model);
}
void SystemInfo::SetDeviceName(std::string name) {
    std::lock_guard lock(I().mutex);
    I().name = std::move(name);
}
// Neither checked nor written to the file; an empty id makes the next query look it up again.
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard lock(I().mutex);
    I().unique_id = std::move(id);
}
void SystemInfo::Reset() {
    std::lock_guard lock(I().mutex);
    I().model = "Vorne Headless";
    I().name = "vorne";
    I().unique_id.clear();
    I().kind = DeviceKind::Handheld;
}

}  // namespace engine
