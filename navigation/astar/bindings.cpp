// Script surface of the grid map: the search's single instance and the editor grid.
#include "navigation/astar/bindings.h"

#include <string>

#include "navigation/astar/a_star.h"
#include "navigation/astar/map_data.h"
#include "script/class/class_builder.h"
#include "script/state/env.h"

namespace vorne {

// No constructor is registered, so scripts reach the grid only through Instance. InitMap has to
// succeed before Execute: on an empty maze the target lookup raises InvalidStateError.
void RegisterAStar(script::Env& env) {
    script::Class<AStar>(env, "AStar")
        .StaticProperty("Instance", [] { return &AStar::Instance(); })
        .Method("InitMap", &AStar::InitMap)
        .Method("Execute", &AStar::Execute)
        .Method("GetKey", &AStar::GetKey);
}

void RegisterMapData(script::Env& env) {
    script::Class<MapData>(env, "MapData")
        .Constructor<>()
        .Field("startX", &MapData::startX)
        .Field("startY", &MapData::startY)
        .Field("endX", &MapData::endX)
        .Field("endY", &MapData::endY)
        .Field("mapLen", &MapData::mapLen)
        .Field("mapWidth", &MapData::mapWidth)
        .Field("values", &MapData::values)
        .Method("GetValue", [](const MapData& m, int index) { return m.GetValue(index); })
        .Method("GetValue", [](const MapData& m, int x, int y) { return m.GetValue(x, y); })
        .Method("AddValue", &MapData::AddValue)
        .Method("GetValuesCount", &MapData::GetValuesCount)
        .Method("ClearValues", &MapData::ClearValues)
        .Method("SetValue", &MapData::SetValue)
        .Method("Serialized", &MapData::Serialized)
        .Method("DeSerialized", [](MapData& m, const std::string& data) -> MapData& { return m.DeSerialized(data); });
}

}  // namespace vorne
