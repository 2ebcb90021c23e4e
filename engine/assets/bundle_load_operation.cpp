/*
 * Creates a bundle in steps posted to the main-thread queue, each step posting the next until the
 * work is complete. Step reads the file if there is one, parses the header, then parses one slice
 * of entries per run, and finally hands bytes and table to CreateAssetBundle. The parser views
 * bytes_, so that buffer must stay unchanged while the parser exists.
 */
#include "engine/assets/bundle_load_operation.h"

#include <fstream>

#include "engine/runtime/main_thread.h"
#include "engine/runtime/time.h"

namespace engine {

std::shared_ptr<BundleLoadOperation> BundleLoadOperation::FromBytes(std::vector<std::uint8_t> bytes) {
    // The constructor is private, which rules out make_shared. The shared_ptr must exist before
    // Schedule, which calls shared_from_this.
    std::shared_ptr<BundleLoadOperation> r(new BundleLoadOperation());
    r->bytes_ = std::move(bytes);
    r->read_ = true;
    r->source_ = "memory";
    r->start_frame_ = Time::frameNumber();
    r->Schedule();
    return r;
}

std::shared_ptr<BundleLoadOperation> BundleLoadOperation::FromFile(std::string path) {
    std::shared_ptr<BundleLoadOperation> r(new BundleLoadOperation());
    r->path_ = std::move(path);
    r->source_ = r->path_;
    r->from_file_ = true;
    r->start_frame_ = Time::frameNumber();
    r->Schedule();
    return r;
}

void BundleLoadOperation::Schedule() {
    // The queue holds the request alive until its last step.
    MainThread::Post([self = shared_from_this()] { self->Step(); });
}

void BundleLoadOperation::Fail(const std::string& why) {
    // Logged first because why may refer to the error text inside parser_, which the next line
    // destroys.
    LogBadBundle(source_, why);
    parser_.reset();
    bytes_.clear();
    SetProgress(1.0f);
    Complete();
}

void BundleLoadOperation::Step() {
    if (isDone()) return;
    // Work begins in the frame after the request: a request made before the queue drains in
    // its own frame would otherwise finish at once.
    if (Time::frameNumber() <= start_frame_) {
        Schedule();
        return;
    }
    if (!read_) {
        read_ = true;
        std::ifstream in(path_, std::ios::binary);
        if (!in) return Fail("the file cannot be opened");
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!parser_) {
        parser_ = std::make_unique<BundleParser>(bytes_);
        if (!parser_->ParseHeader()) return Fail(parser_->error());
    }
    if (!parser_->ParseEntries(kEntriesPerFrame)) return Fail(parser_->error());
    if (!parser_->Done()) {
        // Parsing covers the range from 0.05 to 0.95: 8192 of 16384 entries read gives 0.5.
        SetProgress(0.05f + 0.9f * parser_->Progress());
        Schedule();
        return;
    }
    BundleTable table = std::move(parser_->table());
    // The parser must go before the bytes it views are moved away.
    parser_.reset();
    bundle_ = Ref<AssetBundle>(CreateAssetBundle(std::move(bytes_), std::move(table)));
    SetProgress(1.0f);
    Complete();
}

}  // namespace engine
