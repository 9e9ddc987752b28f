#include "cut/cut_edl.h"

#include <algorithm>
#include <cmath>

#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "base/ordered_json.h"
#include "cut/tool_runner.h"

namespace rediv {

double CutEDL::Segment::targetEnd() const {
    if (!timeMap)
        return targetStart + duration();
    return targetStart + timeMap->timelineDuration();
}

double CutEDL::Segment::target(double sourceTime) const {
    if (!timeMap)
        return targetStart + (sourceTime - sourceStart);
    return targetStart + timeMap->clipTime(sourceTime - sourceStart);
}

Result<std::vector<CutEDL::Segment>> CutEDL::fromBytes(std::string_view bytes,
                                                      const std::optional<std::set<std::string>>& knownClips,
                                                      const AICutImport::AssetDuration& assetDuration) {
    std::optional<AICutImport::EDLReading> reading = AICutImport::readEDL(bytes, assetDuration);
    if (!reading || reading->segments.empty())
        return ToolError::invalid("cut/edl.json ไม่มี segments");
    std::vector<AICutImport::Seg> entries = std::move(reading->segments);
    const bool allPlaced = std::all_of(entries.begin(), entries.end(),
                                       [](const AICutImport::Seg& seg) { return seg.targetStart.has_value(); });
    if (allPlaced) {
        std::stable_sort(entries.begin(), entries.end(), [](const AICutImport::Seg& a, const AICutImport::Seg& b) {
            return *a.targetStart < *b.targetStart;
        });
    }
    std::vector<Segment> segments;
    double at = 0;
    for (const AICutImport::Seg& entry : entries) {
        if (knownClips && !knownClips->contains(entry.clip))
            continue;
        segments.push_back({entry.clip, entry.sourceStart, entry.sourceEnd, at, std::nullopt});
        at += entry.sourceEnd - entry.sourceStart;
    }
    if (segments.empty())
        return ToolError::invalid("cut/edl.json ไม่มีช่วงที่ใช้ได้");
    return segments;
}

Result<std::vector<CutEDL::Segment>> CutEDL::load(const std::filesystem::path& file,
                                                 const std::optional<std::set<std::string>>& knownClips,
                                                 const AICutImport::AssetDuration& assetDuration) {
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return bytes.error();
    return fromBytes(*bytes, knownClips, assetDuration);
}

Result<void> CutEDL::writeAssembly(const std::vector<Segment>& segments, const std::filesystem::path& file) {
    // Whole numbers are written as plain digits; a non-finite time fails the write.
    auto ms = [](double seconds) { return JSONValue(std::round(seconds * 1000)); };
    OrderedJSON list = OrderedJSON::array();
    for (const Segment& segment : segments) {
        OrderedJSON element = OrderedJSON::object();
        element.add("source_start_ms", ms(segment.sourceStart))
            .add("source_end_ms", ms(segment.sourceEnd))
            .add("target_start_ms", ms(segment.targetStart))
            .add("target_end_ms", ms(segment.targetEnd()))
            .add("clip", segment.clip);
        list.push(std::move(element));
    }
    OrderedJSON root = OrderedJSON::object();
    root.add("segments", std::move(list));
    Result<std::string> text = root.write({.pretty = true});
    if (!text)
        return text.error();
    return writeFileAtomically(file, *text);
}

} // namespace rediv
