#pragma once
// Asynchronous bundle creation: reads (for a file) and parses over the coming frames, beginning
// no earlier than the frame after the request, with progress in between. A bad bundle completes
// with no bundle and one log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "engine/runtime/pending_operation.h"

namespace engine {

class BundleLoadOperation : public PendingOperation, public std::enable_shared_from_this<BundleLoadOperation> {
public:
    // Entries parsed per frame; a bundle with fewer is made in one frame.
    static constexpr std::size_t kEntriesPerFrame = 8192;

    static std::shared_ptr<BundleLoadOperation> FromBytes(std::vector<std::uint8_t> bytes);
    static std::shared_ptr<BundleLoadOperation> FromFile(std::string path);

    // Null until done, and when the bytes were not a bundle.
    AssetBundle* bundle() const { return bundle_.get(); }

    // One step of the work (the main-thread queue runs it once per frame).
    void Step();

private:
    BundleLoadOperation() = default;
    void Schedule();
    void Fail(const std::string& why);

    std::vector<std::uint8_t> bytes_;
    std::string path_;
    std::string source_;
    bool from_file_ = false;
    bool read_ = false;
    int start_frame_ = 0;
    std::unique_ptr<BundleParser> parser_;
    Ref<AssetBundle> bundle_;
};

}  // namespace engine
