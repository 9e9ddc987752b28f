#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;
struct OverlayItem;

// Texts of the "captions follow speech" switch; `on` is the switch's state.
namespace CaptionFollowWords {
std::string_view actionName(bool on);
std::string_view note(bool on);
// The button, naming what pressing it does.
std::string_view label(bool on);
std::string_view value(bool on);
inline constexpr std::string_view hint = "เมื่อเปิด ย้าย ตัด ลบช็อต ซับจะไปตามเสียงพูดด้วย";
} // namespace CaptionFollowWords

// Texts of the question asked when an edit left captions behind.
namespace CaptionGateWords {
inline constexpr std::string_view title = "ซับไม่ได้ผูกกับคลิป (โซ่ซับปิดอยู่)";
std::string message(std::string_view editName);
inline constexpr std::string_view follow = "เลื่อนซับตาม และผูกซับกับคลิป (แนะนำ)";
inline constexpr std::string_view stay = "ไม่เลื่อนซับ (ไม่ถามอีกในรอบนี้)";
inline constexpr std::string_view undo = "ย้อนการแก้นี้";
inline constexpr std::string_view followed = "เลื่อนซับตามแล้ว · ผูกซับกับคลิปแล้ว";
inline constexpr std::string_view stayed = "ซับอยู่ที่เดิม · จะไม่ถามอีกจนกว่าจะเปิดโปรเจกต์นี้ใหม่";
inline constexpr std::string_view actionName = "เลื่อนซับตาม และผูกซับกับคลิป";
} // namespace CaptionGateWords

// Texts of row locks.
namespace RowLockWords {
enum class RowKind { main, captions, other };
std::string refused(std::string_view rowName);
std::string toggled(std::string_view rowName, RowKind kind, bool locked);
} // namespace RowLockWords

struct ShotPlace {
    UUID id;
    double start = 0;
    double length = 0;

    friend bool operator==(const ShotPlace&, const ShotPlace&) = default;
};

// The main track's playing segments: id, start and length.
std::vector<ShotPlace> shotTiming(const TimelineDocument& doc);
// Captions differ in number, text, presence of a cut-away, or by more than
// 0.02 s at either end.
bool captionsDiffer(const std::vector<OverlayItem>& a, const std::vector<OverlayItem>& b);
// Called on the document after an edit: true only when the switch is off in
// both, captions stayed unchanged while the shots moved, and following would
// in fact move them.
bool captionsLeftBehind(const TimelineDocument& doc, const TimelineDocument& before);
// Turns the switch on and relinks against the document before the edit.
void followCaptions(TimelineDocument& doc, const TimelineDocument& before);
std::optional<std::string> setCaptionsFollowSpeech(TimelineDocument& doc, bool on);
RowLockWords::RowKind lockWordsKind(const TimelineDocument& doc, const UUID& trackID);
std::optional<std::string> rowDisplayNameOfTrack(const TimelineDocument& doc, const UUID& trackID);
// A locked row holding one of the given segments, overlays or effects.
std::optional<UUID> lockedRowHolding(const TimelineDocument& doc, const std::set<UUID>& segments,
                                     const std::set<UUID>& overlays, const std::set<UUID>& effects);

} // namespace rediv
