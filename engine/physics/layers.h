#pragma once
// Names of the 32 object layers, and masks built from them. A mask has bit i set for layer i.
//
//   int terrain = LayerNames::IndexOf("Terrain");        // -1 when no layer has that name
//   int mask = LayerNames::MaskOf({"Terrain", "Ground"}); // names that are missing add nothing
//
// Out of the box layer 0 is "Default" and layer 2 is "NoCasts" (left out of kDefaultLayers);
// the others are unnamed until the content names them. Main thread only.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Every layer.
inline constexpr int kAllLayers = -1;
// What casts look at when no mask is given: every layer but 2 ("NoCasts"), so objects can opt
// out of casts that do not name them.
inline constexpr int kDefaultLayers = ~(1 << 2);

class LayerNames {
public:
    static constexpr int kCount = 32;

    // Lowest layer with that name, -1 when none has it (and for the empty name).
    static int IndexOf(std::string_view name);
    // Empty for an unnamed layer or an index outside 0..31.
    static const std::string& NameOf(int index);
    // Names (or, with an empty name, unnames) a layer; an index outside 0..31 is refused with
    // an error line.
    static void Set(int index, std::string name);
    static int MaskOf(std::initializer_list<std::string_view> names);
    // Back to the names above.
    static void Reset();
};

}  // namespace engine
