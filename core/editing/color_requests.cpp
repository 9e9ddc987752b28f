#include "editing/color_requests.h"

#include <algorithm>
#include <set>

#include "color/color_match.h"
#include "media/color_sampler.h"
#include "media/vision_engine.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

using EditOpApplier::isNameableShot;
using EditOpApplier::mainShotNumber;
using EditOpApplier::pieceOf;
using EditOpApplier::ReorderRefusal;

constexpr std::int64_t kFrames = 5;
constexpr std::int64_t kMaxSide = 128;
constexpr std::string_view kCancelled = "หยุดวัดสีแล้ว";

ColorResolution refuse(std::string message) { return EditOpApplier::Built<PendingEdit>(ReorderRefusal{std::move(message)}); }

// Gap clips hold time without footage and are never sampled.
std::vector<ColorFrame> sample(const TimelineSegment& s, const SourceProxies& proxies, const ColorFrameSource& frames,
                               std::stop_token stop) {
    if (s.isGapClip())
        return {};
    const std::optional<std::filesystem::path> file = MediaSource::inputFile(s.sourceURL, proxies);
    if (!file)
        return {};
    const TimeRange range{s.sourceStart, std::max(s.sourceEnd(), s.sourceStart)};
    if (frames)
        return frames(file->string(), range, stop);
    return ColorSampler::framesWithFFmpeg(file->string(), range, kFrames, kMaxSide, stop);
}

std::string detailOf(const std::string& reason, std::string_view measured) {
    return reason.empty() ? std::string(measured) : reason + " · " + std::string(measured);
}

std::string bracketed(const std::vector<std::int64_t>& numbers) {
    std::string out;
    for (std::int64_t n : numbers)
        out += (out.empty() ? "[" : " [") + std::to_string(n) + "]";
    return out;
}

bool sameGrade(const std::optional<ColorGrade>& current, const ColorGrade& proposed) {
    return current.value_or(ColorGrade::identity) == proposed;
}

// Appends the items of `more` that `list` did not hold before (a set, so a
// huge list from an agent costs n log n).
template <typename T> void appendNew(std::vector<T>& list, const std::vector<T>& more) {
    const std::set<T> before(list.begin(), list.end());
    for (const T& item : more) {
        if (!before.contains(item))
            list.push_back(item);
    }
}

std::vector<SourcePiece> joinedPieces(const std::vector<SourcePiece>& a, const std::vector<SourcePiece>& b) {
    std::vector<SourcePiece> out;
    std::set<UUID> seen;
    for (const std::vector<SourcePiece>* list : {&a, &b}) {
        for (const SourcePiece& piece : *list) {
            if (!piece.segmentID || seen.insert(*piece.segmentID).second)
                out.push_back(piece);
        }
    }
    return out;
}

} // namespace

void ColorAutoRequest::merge(const ColorAutoRequest& other) {
    if (includeMain && other.includeMain) {
        if (shots && other.shots)
            appendNew(*shots, *other.shots);
        if (pieces && other.pieces)
            pieces = joinedPieces(*pieces, *other.pieces);
        else
            pieces.reset();
        if (!shots || !other.shots) {
            shots.reset();
            pieces.reset();
        }
    } else if (other.includeMain) {
        shots = other.shots;
        pieces = other.pieces;
        includeMain = true;
    }
    appendNew(others, other.others);
    match = match || other.match;
}

std::string ColorAutoRequest::nothingToChange(const ColorAuto::Report& report) {
    if (report.results.empty())
        return "auto_color: อ่านภาพจากช็อตไม่ได้";
    std::int64_t dark = 0;
    for (const auto& [id, result] : report.results)
        dark += result.noSignal;
    if (dark == static_cast<std::int64_t>(report.results.size())) {
        if (report.results.size() == 1)
            return "auto_color: " + report.results.begin()->second.summary();
        return "auto_color: ทุกช็อตที่ขอมืด/ขาวเกินกว่าจะวัดสี — ไม่ได้ปรับ";
    }
    std::string text = "auto_color: สีของช็อตที่ขอพอดีอยู่แล้ว";
    if (dark >= 1)
        text += " · มืด/ขาวเกินกว่าจะวัด " + std::to_string(dark) + " ช็อต (ไม่ได้ปรับ)";
    return text;
}

ColorResolution ColorAutoRequest::resolve(const TimelineDocument& document, const SourceProxies& proxies,
                                          const ColorProgress& progress, std::stop_token stop,
                                          const ColorFrameSource& frames) const {
    const std::optional<std::size_t> main = document.primaryIndex();
    std::vector<const TimelineSegment*> otherClips;
    for (const UUID& id : others) {
        const std::optional<SegmentLocation> at = document.segment(id);
        if (!at || (main && at->trackIndex == *main) || document.tracks[at->trackIndex].kind == TrackKind::audio)
            continue;
        otherClips.push_back(&document.tracks[at->trackIndex].segments[at->segmentIndex]);
    }
    if (!includeMain && otherClips.empty())
        return refuse("auto_color: ไม่พบคลิปที่ขอบนไทม์ไลน์แล้ว");
    if (!main)
        return refuse("auto_color: ไม่มีภาพหลัก");
    const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;

    std::vector<const TimelineSegment*> mainTargets;
    auto addMain = [&](std::size_t index) {
        const TimelineSegment* s = &segments[index];
        if (std::find(mainTargets.begin(), mainTargets.end(), s) == mainTargets.end())
            mainTargets.push_back(s);
    };
    if (includeMain && pieces) {
        std::vector<UUID> ids;
        for (const SourcePiece& piece : *pieces) {
            const std::vector<UUID> found = document.mainShots(piece);
            if (found.empty())
                return refuse("auto_color: ช็อตที่ขอไม่อยู่บนไทม์ไลน์แล้ว");
            ids.insert(ids.end(), found.begin(), found.end());
        }
        if (pieces->empty())
            return refuse("auto_color: ช็อตที่ขอไม่อยู่บนไทม์ไลน์แล้ว");
        for (const UUID& id : ids) {
            const std::optional<SegmentLocation> at = document.segment(id);
            if (at && at->trackIndex == *main && !segments[at->segmentIndex].isGapClip())
                addMain(at->segmentIndex);
        }
    } else if (includeMain && shots) {
        const std::vector<std::int64_t> bad = EditOpApplier::unnameableShots(*shots, document);
        if (!bad.empty())
            return refuse("auto_color: ไม่มีช็อต " + bracketed(bad) + " บนไทม์ไลน์");
        for (std::int64_t n : *shots)
            addMain(static_cast<std::size_t>(n - 1));
    } else if (includeMain) {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (isNameableShot(segments[i]))
                addMain(i);
        }
    }
    std::vector<const TimelineSegment*> targets = mainTargets;
    for (const TimelineSegment* clip : otherClips) {
        if (std::none_of(targets.begin(), targets.end(), [&](const auto* t) { return t->id == clip->id; }))
            targets.push_back(clip);
    }

    if (progress)
        progress(0, targets.size());
    std::vector<ColorAuto::ShotInput> inputs;
    for (const TimelineSegment* target : targets) {
        if (stop.stop_requested())
            return Error::cancelled(std::string(kCancelled));
        inputs.push_back({target->id, sample(*target, proxies, frames, stop), target->color});
        if (progress)
            progress(inputs.size(), targets.size());
    }
    if (stop.stop_requested())
        return Error::cancelled(std::string(kCancelled));
    std::map<UUID, bool> facePriority;
    if (face) {
        for (const TimelineSegment* target : targets)
            facePriority.insert_or_assign(target->id, *face);
    }
    std::map<UUID, ColorAuto::FaceBoxes> faces;
    const std::shared_ptr<const VisionEngine> engine = VisionEngines::current();
    for (const ColorAuto::ShotInput& input : inputs) {
        if (input.frames.empty())
            continue;
        if (auto found = engine->faces(input.frames, stop))
            faces.insert_or_assign(input.id, std::move(*found));
        if (stop.stop_requested())
            return Error::cancelled(std::string(kCancelled));
    }
    const ColorAuto::Report report =
        ColorAuto::run(inputs, match && targets.size() >= 2, mood, facePriority, faces);

    std::vector<ColorChange> changes;
    for (const TimelineSegment* target : targets) {
        const auto found = report.grades.find(target->id);
        if (found == report.grades.end() || sameGrade(target->color, found->second))
            continue;
        std::optional<ColorGrade> grade;
        if (!found->second.isEmpty())
            grade = found->second;
        changes.push_back(ColorChange{pieceOf(*target), grade, target->color});
    }
    if (changes.empty())
        return refuse(nothingToChange(report));
    std::string place;
    if (targets.size() == 1)
        place = mainTargets.size() == 1
                    ? "ช็อต [" + std::to_string(mainShotNumber(document, targets[0]->id).value_or(1)) + "]"
                    : "ภาพแทรก";
    else
        place = std::to_string(targets.size()) + " ช็อต";
    const std::optional<double> at =
        targets.size() == 1 ? std::optional<double>(targets[0]->timelineStart) : std::nullopt;
    return EditOpApplier::Built<PendingEdit>(PendingEdit::make(
        PendingEdit::Kind{PendingEdit::Kind::Color{std::move(changes), at}},
        "ปรับสีอัตโนมัติ " + place + ": " + report.summary(),
        detailOf(reason, "วัดจากภาพจริง ค่าที่ได้อยู่ในแท็บ สี ปรับต่อได้")));
}

ColorResolution ColorMatchRequest::resolve(const TimelineDocument& document, const SourceProxies& proxies,
                                           std::stop_token stop, const ColorFrameSource& frames) const {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return refuse("match_color: ไม่มีภาพหลัก");
    const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
    std::vector<const TimelineSegment*> shots;
    for (const TimelineSegment& s : segments) {
        if (isNameableShot(s))
            shots.push_back(&s);
    }
    if (shots.size() < 2)
        return refuse("match_color: ต้องมีอย่างน้อย 2 ช็อตบนภาพหลัก");
    std::optional<UUID> reference;
    if (referencePiece) {
        const std::vector<UUID> found = document.mainShots(*referencePiece);
        if (found.empty())
            return refuse("match_color: ช็อตอ้างอิงไม่อยู่บนไทม์ไลน์แล้ว");
        reference = found.front();
    } else if (referenceShot) {
        const std::int64_t n = *referenceShot;
        if (!EditOpApplier::unnameableShots({n}, document).empty())
            return refuse("match_color: ไม่มีช็อต [" + std::to_string(n) +
                          "] บนไทม์ไลน์ (ใช้เลข [n] จากรายการภาพหลัก)");
        reference = segments[static_cast<std::size_t>(n - 1)].id;
    }
    std::vector<ColorMatch::Shot> inputs;
    std::int64_t unread = 0;
    for (const TimelineSegment* shot : shots) {
        if (stop.stop_requested())
            return Error::cancelled(std::string(kCancelled));
        inputs.push_back({shot->id, sample(*shot, proxies, frames, stop), shot->color});
        unread += inputs.back().frames.empty();
    }
    if (stop.stop_requested())
        return Error::cancelled(std::string(kCancelled));
    const std::optional<ColorMatch::Report> report = ColorMatch::run(inputs, reference, mood, moodStrength, 2, {});
    if (!report)
        return refuse("match_color: อ่านภาพจากช็อตไม่ได้ — ไฟล์ต้นฉบับหายหรือเปิดไม่ได้");
    std::vector<ColorChange> changes;
    for (const TimelineSegment* shot : shots) {
        const auto result = std::find_if(report->shots.begin(), report->shots.end(),
                                         [&](const ColorMatch::ShotResult& r) { return r.id == shot->id; });
        if (result == report->shots.end() || sameGrade(shot->color, result->grade))
            continue;
        changes.push_back(ColorChange{pieceOf(*shot), result->grade, shot->color});
    }
    if (changes.empty())
        return refuse("match_color: สีของทุกช็อตเท่ากันอยู่แล้ว");
    std::string title = "ทำให้สีเท่ากันทั้งคลิป (อ้างอิงช็อต [" +
                        std::to_string(mainShotNumber(document, report->referenceID).value_or(1)) + "]";
    if (mood)
        title += " · โทน" + std::string(ColorFilters::thaiName(*mood));
    title += "): " + report->summary();
    if (unread >= 1)
        title += " · อ่านภาพไม่ได้ " + std::to_string(unread) + " ช็อต";
    return EditOpApplier::Built<PendingEdit>(PendingEdit::make(
        PendingEdit::Kind{PendingEdit::Kind::Color{std::move(changes), std::nullopt}}, std::move(title),
        detailOf(reason, "วัดจากภาพจริงทุกช็อต ค่าที่ได้อยู่ในแท็บ สี ปรับต่อได้")));
}

ColorResolution ColorWorkRequest::resolve(const TimelineDocument& document, const SourceProxies& proxies,
                                          const ColorProgress& progress, std::stop_token stop,
                                          const ColorFrameSource& frames) const {
    if (const auto* request = std::get_if<ColorMatchRequest>(&value))
        return request->resolve(document, proxies, stop, frames);
    return std::get<ColorAutoRequest>(value).resolve(document, proxies, progress, stop, frames);
}

} // namespace rediv
