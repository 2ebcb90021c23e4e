#include "content/bundles/base_loader.h"

namespace vorne::AssetBundles {

VORNE_ROUTINE_BODY engine::Routine BaseLoader::Wait() {
    // Held so a loader recycled while the routine waits is still a valid object.
    std::shared_ptr<BaseLoader> self = shared_from_this();
    while (self->NextStep()) co_await engine::NextFrame{};
}

}  // namespace vorne::AssetBundles
