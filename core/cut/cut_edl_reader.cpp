#include "cut/cut_edl_reader.h"

#include <cmath>

#include <fmt/format.h>

#include "runtime/dev_log.h"
#include "base/json_value.h"
#include "cut/loose_number.h"

namespace rediv {
namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

std::string note(std::size_t number, std::string_view text) { return "ช่วงที่ " + std::to_string(number) + std::string(text); }

std::string clipNote(std::size_t number, const std::string& clip, std::string_view text) {
    return "ช่วงที่ " + std::to_string(number) + " (" + clip + "): " + std::string(text);
}

const JSONValue::Array* segmentArray(const JSONValue& root) {
    if (root.isArray())
        return &root.asArray();
    if (const JSONValue* segments = root.find("segments"); segments && segments->isArray())
        return &segments->asArray();
    return nullptr;
}

std::optional<double> seconds(const JSONValue& object, std::string_view key) {
    auto ms = looseNumber(object.find(key));
    if (!ms)
        return std::nullopt;
    return *ms / 1000;
}

} // namespace

std::optional<AICutImport::EDLReading> AICutImport::readEDL(std::optional<std::string_view> bytes,
                                                            const AssetDuration& assetDuration) {
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> root = parseJSON(*bytes);
    if (!root)
        return std::nullopt;
    const JSONValue::Array* elements = segmentArray(*root);
    if (!elements)
        return std::nullopt;

    EDLReading reading;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const std::size_t number = i + 1;
        const JSONValue& element = (*elements)[i];
        const JSONValue* clipValue = element.find("clip");
        if (!element.isObject() || !clipValue || !clipValue->isString() || isBlank(clipValue->asString())) {
            reading.skipped.push_back(note(number, ": ไม่มีชื่อคลิป"));
            continue;
        }
        const std::string& clip = clipValue->asString();
        auto startMs = looseNumber(element.find("source_start_ms"));
        auto endMs = looseNumber(element.find("source_end_ms"));
        // Two finite times can still be an infinite length (1e308 - -1e308).
        const double length = startMs && endMs ? (*endMs - *startMs) / 1000 : NAN;
        if (!std::isfinite(length)) {
            reading.skipped.push_back(clipNote(number, clip, "เวลาต้นทางอ่านไม่ได้"));
            continue;
        }
        if (!(length > 0.03)) {
            reading.skipped.push_back(clipNote(number, clip, "สั้นเกินไป/กลับด้าน"));
            continue;
        }
        const double oldStart = *startMs / 1000;
        const double oldEnd = *endMs / 1000;
        double start = oldStart;
        double end = oldEnd;
        if (start < 0) {
            start = 0;
            end = length;
        }
        const std::optional<double> clipLength = assetDuration ? assetDuration(clip) : std::nullopt;
        if (clipLength && *clipLength > 0.03 && end > *clipLength) {
            start = std::max(*clipLength - length, 0.0);
            end = *clipLength;
        }
        if (std::fabs(start - oldStart) > 0.0005 || std::fabs(end - oldEnd) > 0.0005) {
            DevLog::log(DevLog::Level::warn, "aicut", note(number, ": เวลาอยู่นอกไฟล์ → เลื่อนเข้าไฟล์"),
                        fmt::format("{} {:.3f}–{:.3f} → {:.3f}–{:.3f}", clip, oldStart, oldEnd, start, end));
        }
        Seg seg;
        seg.clip = clip;
        seg.sourceStart = start;
        seg.sourceEnd = end;
        seg.targetStart = seconds(element, "target_start_ms");
        if (const JSONValue* beat = element.find("beat"); beat && beat->isString() && !isBlank(beat->asString()))
            seg.beat = beat->asString();
        seg.agentDuration = length;
        seg.agentTargetStart = seconds(element, "agent_target_start_ms");
        reading.segments.push_back(std::move(seg));
    }
    return reading;
}

} // namespace rediv
