#pragma once
// The process-wide table of sorting layers. Each layer has a name, a unique id and a place in the
// drawing order (its value: 0 for the first layer, counting up). "Default" (id 0) is always
// present. Renderers in a layer of lower value draw first among transparent things. Main thread
// only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SortingLayer {
    int id = 0;
    std::string name;
};

class SortingLayers {
public:
    static constexpr int kDefaultId = 0;

    // Appends a layer after the others and returns its id; an existing name returns its id.
    static int Add(std::string_view name);
    // Id of the named layer, or -1 when there is none.
    static int IdOf(std::string_view name);
    // Name of the layer, or "" for an unknown id.
    static std::string NameOf(int id);
    // Place in the drawing order, or 0 for an unknown id (drawn with Default).
    static int ValueOf(int id);
    static bool IsValid(int id);
    // Every layer in drawing order.
    static std::vector<SortingLayer> All();
    // Back to "Default" alone (tests).
    static void Reset();
};

}  // namespace engine
