#include "mcp/timeline_tool.h"

#include <map>

#include "base/content_hash.h"
#include "layers/layer_agent_ops.h"
#include "layers/layer_rows.h"
#include "mcp/project_read_tools.h"
#include "timeline/timeline_json.h"

namespace rediv::TimelineTool {
namespace {

constexpr const char* kLayerRule =
    "layers[0] is the top row; a higher row draws over a lower one (so a title can sit under an insert clip). "
    "The main picture is below every row. Move an item with the set_layer op, a whole row with move_layer.";

// Sets "layer" on every element of `list` whose `key` names a remembered row.
void tagLayers(MCPJSON& json, std::string_view list, std::string_view key,
               const std::map<std::string, int>& layerOfTrack) {
    MCPJSON* items = json.find(list);
    if (!items || !items->isArray())
        return;
    for (MCPJSON& item : items->asArray()) {
        const std::string* id = MCPJSONOps::stringMember(item, key);
        if (!id)
            continue;
        if (auto found = layerOfTrack.find(*id); found != layerOfTrack.end())
            item["layer"] = found->second;
    }
}

} // namespace

std::string revision(const std::optional<TimelineDocument>& document) {
    if (!document)
        return "none";
    Result<std::string> text = writeJSON(JSONCoding<TimelineDocument>::encode(*document));
    const std::string bytes = text ? *text : std::string("null");
    return sha256Hex(bytes);
}

MCPJSON withLayers(MCPJSON json, const TimelineDocument& document) {
    if (!json.isObject())
        return json;
    const std::optional<TrackSpan> captions = captionBlock(document);
    std::map<std::string, int> layerOfTrack;
    MCPJSON layers = MCPJSON::array();
    int position = 0;
    for (std::size_t index : layerRowIndices(document)) {
        ++position;
        const TimelineTrack& track = document.tracks[index];
        MCPJSON entry = MCPJSON::object();
        entry["layer"] = position;
        entry["track_id"] = track.id.uuidString();
        entry["name"] = layerLabelOfRow(document, index);
        entry["app_name"] = rowDisplayName(document, index);
        entry["caption_row"] = captions && captions->contains(index);
        entry["hidden"] = track.isHidden;
        entry["locked"] = track.isLocked;
        entry["holds"] = layerContentsOfRow(document, index);
        layers.push(std::move(entry));
        layerOfTrack.emplace(track.id.uuidString(), position);
    }
    json["layers"] = std::move(layers);
    json["layer_rule"] = kLayerRule;
    tagLayers(json, "tracks", "id", layerOfTrack);
    tagLayers(json, "overlays", "trackID", layerOfTrack);
    tagLayers(json, "effects", "trackID", layerOfTrack);
    return json;
}

MCPToolResult getTimeline(const ReadOnlyProject& project, std::string_view format, std::string_view which) {
    const RedivProjectFile& file = project.file;
    const bool main = which == "main" && file.mainTimeline;
    const std::optional<TimelineDocument>& shown = main ? file.mainTimeline : file.timeline;
    if (!shown)
        return MCPToolResult::failure("โปรเจกต์ " + project.id + " ยังไม่มีไทม์ไลน์ที่บันทึกไว้ (ขั้น: " + file.lastPhase +
                                      ") — เปิดใน Dizezov เพื่อสร้างไทม์ไลน์ก่อน");
    if (format != "json")
        // FIXME: the brief form joins with the agent's timeline brief.
        return MCPToolResult::failure("get_timeline: แบบ brief ยังไม่มีในรุ่นนี้ — ใช้ format \"json\" · the brief form "
                                      "is not available in this build; use format \"json\"");
    const JSONValue encoded = JSONCoding<TimelineDocument>::encode(*shown);
    if (!writeJSON(encoded))
        return MCPToolResult::failure("เข้ารหัสไทม์ไลน์เป็น JSON ไม่สำเร็จ");
    MCPJSON json = withLayers(encoded, *shown);
    if (which != "main" && json.isObject())
        json["revision"] = revision(file.timeline);
    return MCPToolResult::text(MCPJSONOps::pretty(json));
}

} // namespace rediv::TimelineTool
