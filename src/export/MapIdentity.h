#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/GltfDocument.h"
#include "format/MapTypes.h"
#include "session/LoadedMap.h"

namespace tinygltf {
class Value;
}

namespace vexlan {

// Which map an export was made of. The export writes it into its root's `extras` and an import
// compares it with the open map, so that a file of another map is refused before anything
// changes. Saving placements or vertices changes none of it.
struct MapIdentity {
    std::string name;        // the header's map name
    int32_t version = 0;     // the header's version: a PC map and its Custom Edition twin differ
    TagId scenario = 0;      // the scenario the map loads
    std::vector<TagId> bsps; // its structure BSPs, in order

    bool operator==(const MapIdentity&) const = default;
};

MapIdentity IdentityOf(const CLoadedMap& map);

// "canyon (pc, scenario E0000012, BSP E0000034)", for messages that name a map.
std::string DescribeIdentity(const MapIdentity& identity);

// The identity as the export writes it into a node's `extras`: flat texts and a number (map_name,
// map_version, scenario_tag_id, bsp_tag_ids), which Blender keeps as custom properties and writes
// back.
void AddIdentity(const MapIdentity& identity, GltfNode& node);
// The identity read back from `extras`; nothing when they hold none (an export of an older
// Vexlan) or it cannot be read.
std::optional<MapIdentity> ReadIdentity(const tinygltf::Value& extras);

} // namespace vexlan
