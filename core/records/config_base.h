#pragma once
// Base of the configuration-table records, the placed-object record MData, and the parsers that
// turn map-editor placement text into MData lists. The parsers are culture-free: "." is the only
// decimal point, whatever the device's locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/vector.h"

namespace engine {
class SceneObject;
template <class T>
class Ref;
}  // namespace engine

namespace vorne {

struct MData {
    std::int32_t id = 0;
    engine::Vector3 LocalPosition{};
    engine::Vector3 LocalEulerAngles{};
    engine::Vector3 LocalScale{};
};

struct ConfigBase {
    // Groups of 4 pieces: id, x, y, z. Pieces are cut at "{", "," and "}"; empty pieces are
    // dropped and a trailing incomplete group is ignored. A piece that is not a number throws
    // engine::FormatError.
    static std::vector<MData> Split2Vector3(std::string_view text);
    // Groups of 5 pieces: id, x, y, z, yaw (LocalEulerAngles = (0, yaw, 0)).
    static std::vector<MData> Split2Vector4(std::string_view text);
    static std::vector<MData> Split2Vector5(std::string_view text);
    // Brace groups ("{" ... first "}" on the same line) of at least 8 pieces: id, x, y, z, yaw,
    // scale x, y, z. Groups of fewer pieces are skipped.
    static std::vector<MData> Split2Data(std::string_view text);

    // The record (or list of records) as compact JSON, fields in declaration order; texts never
    // set are null.
    template <class T>
    static std::string SerializeObject(const T& value) {
        return ToJson(value).dump();
    }
    template <class T>
    static std::string SerializeObjectList(const std::vector<T>& values) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& v : values) array.push_back(ToJson(v));
        return array.dump();
    }

    static nlohmann::ordered_json ToJson(const MData& m);
    static nlohmann::ordered_json ToJson(float v);

    template <class T>
        requires requires { T::ForEachField([](const char*, auto) {}); }
    static nlohmann::ordered_json ToJson(const T& record) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        T::ForEachField([&](const char* name, auto member) {
            const auto& field = record.*member;
            using F = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<F, std::optional<std::string>>) {
                j[name] = field ? nlohmann::ordered_json(*field) : nlohmann::ordered_json(nullptr);
            } else {
                j[name] = field;
            }
        });
        return j;
    }
};

}  // namespace vorne
