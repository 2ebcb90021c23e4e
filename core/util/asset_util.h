#pragma once
// AssetUtil: shader re-binding of materials, an editor-side repair; in the player it has
// nothing to repair.
namespace vorne {

class AssetUtil {
public:
    // Does nothing in the player.
    static void Editor_ReplaceMaterial();
};

}  // namespace vorne
