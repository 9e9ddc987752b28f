#include "picture/shot_motion.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/rediv_format.h"
#include "picture/scale_keyframes.h"
#include "timeline/timeline_document.h"

namespace rediv::ShotMotion {

namespace {

constexpr std::string_view kRaw[] = {"push", "pull", "montage", "hero", "bullet", "jumpCut", "flashIn", "flashOut"};

std::string decimal(std::size_t n) { return std::to_string(n); }

std::string asText(const JSONValue* value) {
    if (value == nullptr)
        return "?";
    if (value->isString())
        return value->asString();
    Result<std::string> written = writeJSON(*value);
    return written ? *written : "?";
}

struct Speech {
    double start = 0;
    double end = 0;
};

std::vector<Speech> speechRanges(const TimelineDocument& document) {
    std::vector<Speech> ranges;
    for (const OverlayItem& item : document.overlays) {
        if (item.kind == OverlayKind::caption)
            ranges.push_back({item.start, item.start + item.duration});
    }
    return ranges;
}

bool alreadyMoves(const TimelineSegment& shot) {
    return shot.speedCurve || !shot.keyframes.empty() || !(std::fabs(shot.speed - 1) < 0.001) ||
           !(std::fabs(shot.scale - 1) < 0.001) || !(std::fabs(shot.offsetX) < 0.001) ||
           !(std::fabs(shot.offsetY) < 0.001);
}

// The index of the main-track shot playing at t (a cut or up to 1 ms before
// it belongs to the shot that starts there).
std::optional<std::size_t> shotAt(const TimelineTrack& main, double t) {
    for (std::size_t i = 0; i < main.segments.size(); ++i) {
        const TimelineSegment& s = main.segments[i];
        if (s.isActive() && s.timelineStart <= t + 0.001 && s.timelineEnd() - 0.001 > t)
            return i;
    }
    return std::nullopt;
}

bool speaksOver(const std::vector<Speech>& speech, const TimelineSegment& shot) {
    const double start = shot.timelineStart;
    const double end = shot.timelineEnd();
    return std::any_of(speech.begin(), speech.end(), [&](const Speech& r) {
        return r.start <= end && r.end >= start && std::min(end, r.end) - std::max(start, r.start) > 0.15;
    });
}

bool touchesSpeech(const std::vector<Speech>& speech, const TimelineSegment& shot) {
    return std::any_of(speech.begin(), speech.end(), [&](const Speech& r) {
        return r.start <= shot.timelineEnd() && r.end >= shot.timelineStart;
    });
}

// Places one row; a refusal text, or nothing when it was applied.
std::optional<std::string> place(const Row& row, TimelineDocument& document, std::size_t main,
                                 std::set<UUID>& moved, const std::vector<Speech>& speech, const TimeMap& map,
                                 const FootageLeft& footageLeft) {
    const std::string raw(rawValue(row.move));
    const std::optional<double> t = map ? map(row.at) : std::optional<double>(row.at);
    const std::optional<std::size_t> index = t ? shotAt(document.tracks[main], *t) : std::nullopt;
    if (!index)
        return "ท่ากล้อง " + raw + " ที่ " + RedivFormat::timecode(row.at) + ": ไม่อยู่บนภาพหลัก";
    const std::string when = RedivFormat::timecode(*t);
    TimelineSegment& shot = document.tracks[main].segments[*index];
    if (moved.contains(shot.id))
        return "ท่ากล้อง " + raw + " ที่ " + when + ": ช็อตนี้มีท่าแล้ว";
    if (alreadyMoves(shot))
        return "ท่ากล้องที่ " + when + ": ช็อตนี้ขยับอยู่แล้ว";
    if (shot.duration < 0.4)
        return "ท่ากล้องที่ " + when + ": ช็อตสั้นเกินไป";

    if (const std::optional<SpeedCurvePreset> ramp = preset(row.move)) {
        const std::string name = "ความเร็ว" + std::string(SpeedCurvePresets::thaiName(*ramp)) + "ที่ " + when;
        if (speaksOver(speech, shot))
            return name + ": ช็อตนี้มีคนพูด";
        const std::optional<double> after = footageLeft ? footageLeft(shot) : std::nullopt;
        const std::optional<SpeedCurve> curve = fitted(*ramp, shot, after);
        if (!curve)
            return name + ": ฟุตเทจหลังช็อตไม่พอ";
        // The shot keeps its length and now consumes duration ÷ T of source.
        shot.speed = 1 / std::max(SegmentTimeMap::inverseMeanSpeed(*curve), 1e-9);
        shot.speedCurve = curve;
    } else {
        const bool push = row.move == Move::push;
        shot.keyframes = {scaleKeyframe(0, push ? 1 : 1 + row.amount),
                          scaleKeyframe(shot.duration, push ? 1 + row.amount : 1)};
    }
    moved.insert(shot.id);
    return std::nullopt;
}

} // namespace

std::string_view rawValue(Move move) { return kRaw[static_cast<std::size_t>(move)]; }

std::optional<Move> moveFromRaw(std::string_view raw) {
    for (Move move : allMoves) {
        if (rawValue(move) == raw)
            return move;
    }
    return std::nullopt;
}

std::optional<SpeedCurvePreset> preset(Move move) {
    switch (move) {
    case Move::push:
    case Move::pull: return std::nullopt;
    case Move::montage: return SpeedCurvePreset::montage;
    case Move::hero: return SpeedCurvePreset::hero;
    case Move::bullet: return SpeedCurvePreset::bullet;
    case Move::jumpCut: return SpeedCurvePreset::jumpCut;
    case Move::flashIn: return SpeedCurvePreset::flashIn;
    case Move::flashOut: return SpeedCurvePreset::flashOut;
    }
    return std::nullopt;
}

Parsed parse(const std::vector<JSONValue>& objects) {
    Parsed parsed;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const JSONValue& object = objects[i];
        const std::string number = decimal(i + 1);
        const JSONValue* moveValue = object.find("move");
        const std::optional<Move> move =
            moveValue != nullptr && moveValue->isString() ? moveFromRaw(moveValue->asString()) : std::nullopt;
        if (!move) {
            parsed.skipped.push_back("ท่ากล้องที่ " + number + ": ไม่รู้จัก " + asText(moveValue));
            continue;
        }
        const JSONValue* at = object.find("at_ms");
        if (at == nullptr || !at->isNumber() || !std::isfinite(at->asNumber()) || at->asNumber() < 0) {
            parsed.skipped.push_back("ท่ากล้องที่ " + number + ": ไม่มีเวลา");
            continue;
        }
        Row row;
        row.at = at->asNumber() / 1000;
        row.move = *move;
        const JSONValue* amount = object.find("amount");
        row.amount = amount != nullptr && amount->isNumber() ? std::min(std::max(amount->asNumber(), 0.04), 0.25) : 0.1;
        const JSONValue* why = object.find("why");
        row.why = why != nullptr && why->isString() ? why->asString() : std::string();
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

Placed apply(const std::vector<Row>& rows, TimelineDocument& document, const TimeMap& map,
             const FootageLeft& footageLeft) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return {};
    const std::vector<Speech> speech = speechRanges(document);
    std::set<UUID> moved;
    Placed placed;
    for (const Row& row : rows) {
        if (std::optional<std::string> refusal = place(row, document, *main, moved, speech, map, footageLeft))
            placed.skipped.push_back(std::move(*refusal));
        else
            ++placed.applied;
    }
    return placed;
}

std::optional<SpeedCurve> fitted(SpeedCurvePreset ramp, const TimelineSegment& segment,
                                 std::optional<double> footageAfter) {
    const double after = footageAfter && *footageAfter > 0 ? *footageAfter : 0.0;
    const double available = segment.sourceConsumed() + after + 0.01;
    for (double strength : {1.0, 0.75, 0.5, 0.3}) {
        std::vector<SpeedPoint> points = SpeedCurvePresets::points(ramp);
        for (SpeedPoint& point : points)
            point.speed = std::pow(point.speed, strength);
        SpeedCurve curve(points, strength == 1.0 ? ramp : SpeedCurvePreset::custom);
        const double total = SegmentTimeMap::inverseMeanSpeed(curve);
        const double needed = segment.duration / (total > 1e-9 ? total : 1e-9);
        if (available >= needed)
            return curve;
    }
    return std::nullopt;
}

std::vector<Row> defaultRows(const TimelineDocument& document, const std::optional<CutGrammar::Summary>& learned) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return {};
    bool dense = false;
    std::optional<Move> fixed;
    if (learned) {
        const double a = learned->pushShare;
        const double b = learned->pullShare;
        if (!(a + b >= 0.1))
            return {};
        dense = a + b >= 0.45;
        if (a > 2 * b)
            fixed = Move::push;
        else if (b > 2 * a)
            fixed = Move::pull;
    }
    auto amountOf = [&](Move move) {
        if (!learned)
            return 0.07;
        const double total = move == Move::push ? learned->pushTotal : learned->pullTotal;
        return total > 0 ? std::min(std::max(total, 0.04), 0.15) : 0.07;
    };
    const std::string why =
        learned ? "ตามสูตรตัดที่เรียนจากคลิปตัวอย่าง" : "ภาพบรรยากาศขยับช้าๆ (ค่าตั้งต้นของแอป)";

    const std::vector<Speech> speech = speechRanges(document);
    std::vector<Row> rows;
    bool previousGotRow = false;
    bool nextPush = true;
    for (const TimelineSegment& shot : document.tracks[*main].segments) {
        if (!shot.isActive())
            continue;
        const bool calm = !touchesSpeech(speech, shot) && shot.duration >= 0.8;
        if (!calm || (!dense && previousGotRow)) {
            previousGotRow = false;
            continue;
        }
        const Move move = fixed.value_or(nextPush ? Move::push : Move::pull);
        nextPush = !nextPush;
        rows.push_back({shot.timelineStart + shot.duration * 0.5, move, amountOf(move), why});
        previousGotRow = true;
    }
    return rows;
}

} // namespace rediv::ShotMotion
