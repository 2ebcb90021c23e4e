/*
 * Holds one static method with an empty body, so calling it changes nothing.
 */
#include "core/util/asset_util.h"

namespace vorne {

void AssetUtil::Editor_ReplaceMaterial() {}

}  // namespace vorne
