/*
 * Gathers a map's identity (header name, version, scenario tag and BSP tag ids), describes it as
 * text, writes it into a glTF node's extras and reads it back. AddIdentity and ReadIdentity share
 * four keys, with bsp_tag_ids a comma-joined list. ReadIdentity rejects the whole identity if any
 * key is missing, the version is not whole, or any id fails to parse.
 */
#include "export/MapIdentity.h"

#include <tiny_gltf.h>

#include <cstring>

#include "common/Format.h"
#include "export/GltfExporter.h"
#include "export/GltfScene.h"

namespace vexlan {

namespace {

constexpr size_t kHeaderName = 0x20;
constexpr size_t kHeaderNameSize = 32;

std::optional<TagId> TagIdFrom(const std::string& text) {
    // Only 1 to 8 hex digits in either case pass, so stoul cannot throw and the value fits 32
    // bits; an empty piece, as between ",,", fails.
    if (text.empty() || text.size() > 8 ||
        text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return std::nullopt;
    return static_cast<TagId>(std::stoul(text, nullptr, 16));
}

} // namespace

MapIdentity IdentityOf(const CLoadedMap& map) {
    MapIdentity identity;
    const auto& header = map.File().Header();
    // The name field starts at 0x20 in the header; strnlen stops at the first zero byte or after
    // 32 bytes.
    const char* name = reinterpret_cast<const char*>(header.data() + kHeaderName);
    // Printable ASCII only, so that no byte of a damaged header breaks the file's JSON.
    for (size_t i = 0; i < strnlen(name, kHeaderNameSize); ++i)
        identity.name += name[i] >= 0x20 && name[i] < 0x7F ? name[i] : '?';
    identity.version = map.File().Version();
    // The scenario the map loads: the last one of the index, as the open does.
    for (const TagEntry& entry : map.File().Entries()) {
        // Later entries overwrite earlier ones, so the last internal scenario wins; with none, the
        // scenario keeps its default.
        if (entry.classCode == tagclass::kScnr && !entry.external)
            identity.scenario = entry.id;
    }
    for (int b = 0; b < map.Bsps().GetBspCount(); ++b)
        identity.bsps.push_back(map.Bsps().GetTagId(b));
    return identity;
}

std::string DescribeIdentity(const MapIdentity& identity) {
    const char* kind = LabelOfVersion(identity.version);
    std::string text =
        Format("\"%s\" (%s, scenario %08X, ", identity.name.c_str(),
               *kind ? kind : Format("version %d", identity.version).c_str(), identity.scenario);
    // Singular only for exactly one BSP.
    text += identity.bsps.size() == 1 ? "BSP" : "BSPs";
    for (size_t i = 0; i < identity.bsps.size(); ++i)
        text += (i ? ", " : " ") + TagIdText(identity.bsps[i]);
    if (identity.bsps.empty())
        text += " none";
    return text + ")";
}

void AddIdentity(const MapIdentity& identity, GltfNode& node) {
    std::string bsps;
    for (TagId bsp : identity.bsps)
        bsps += (bsps.empty() ? "" : ",") + TagIdText(bsp);
    node.texts.insert(node.texts.end(), {{"map_name", identity.name},
                                         {"scenario_tag_id", TagIdText(identity.scenario)},
                                         {"bsp_tag_ids", bsps}});
    node.numbers.push_back({"map_version", static_cast<double>(identity.version)});
}

std::optional<MapIdentity> ReadIdentity(const tinygltf::Value& extras) {
    const auto name = ExtraText(extras, "map_name");
    const auto version = ExtraNumber(extras, "map_version");
    const auto scenarioText = ExtraText(extras, "scenario_tag_id");
    const auto bspsText = ExtraText(extras, "bsp_tag_ids");
    if (!name || !version || !scenarioText || !bspsText)
        return std::nullopt;
    const auto scenario = TagIdFrom(*scenarioText);
    // The version must be a whole number, since it is stored as a 32-bit integer.
    if (!scenario || *version != static_cast<int32_t>(*version))
        return std::nullopt;
    MapIdentity identity{*name, static_cast<int32_t>(*version), *scenario, {}};
    for (size_t at = 0; at < bspsText->size();) {
        // The last piece has no comma; find returns npos and min clamps it to the text's end, so
        // "1A,2B" gives two ids.
        const size_t comma = std::min(bspsText->find(',', at), bspsText->size());
        const auto bsp = TagIdFrom(bspsText->substr(at, comma - at));
        if (!bsp)
            return std::nullopt;
        identity.bsps.push_back(*bsp);
        at = comma + 1;
    }
    return identity;
}

} // namespace vexlan
