/*
 * Turns a Result from Feed into log text; the limit it prints is the cap at the time of the call,
 * which may differ from the one that rejected the length.
 */
#include "content/net/frame_cutter.h"

#include "engine/base/format.h"

namespace vorne {

std::string FrameCutter::Describe(const Result& r) const {
    switch (r.status) {
        case Status::negativeLength:
            return engine::Format("negative frame length {0}", r.length);
        case Status::tooLong:
            return engine::Format("frame length {0} is above the limit of {1} bytes", r.length,
                                  maxBodyLength_);
        case Status::stopped:
            return "stopped";
        case Status::ok:
            break;
    }
    return "ok";
}

}  // namespace vorne
