#include <type_traits>

#include "editing/pending_edit.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

// How a time of an edit is moved: a required time drops the whole edit when
// its footage was cut away, a kept one stays as it was, a cleared one goes.
class Mover {
public:
    Mover(const TimelineDocument& before, const TimelineDocument& after) : m_before(before), m_after(after) {}

    bool dropped() const { return m_dropped; }
    void drop() { m_dropped = true; }
    std::optional<double> moved(double t) const { return m_after.timelineTime(t, m_before); }

    void required(double& t) {
        if (std::optional<double> moved = m_after.timelineTime(t, m_before))
            t = *moved;
        else
            m_dropped = true;
    }
    void kept(double& t) {
        if (std::optional<double> moved = m_after.timelineTime(t, m_before))
            t = *moved;
    }
    void kept(std::optional<double>& t) {
        if (t)
            kept(*t);
    }
    void cleared(std::optional<double>& t) {
        if (t)
            t = m_after.timelineTime(*t, m_before);
    }
    void requiredCut(std::optional<double>& c) {
        if (!c)
            return;
        if (std::optional<double> moved = m_after.cutTime(*c, m_before))
            c = *moved;
        else
            m_dropped = true;
    }
    void requiredRange(double& a, double& b) {
        if (std::optional<TimeRange> moved = m_after.timelineRange(a, b, m_before)) {
            a = moved->lower;
            b = moved->upper;
        } else {
            m_dropped = true;
        }
    }
    // Caption times: both bounds as a range, one alone as a time.
    void requiredBounds(std::optional<double>& start, std::optional<double>& end) {
        if (start && end) {
            requiredRange(*start, *end);
            return;
        }
        if (start)
            required(*start);
        if (end)
            required(*end);
    }

private:
    const TimelineDocument& m_before;
    const TimelineDocument& m_after;
    bool m_dropped = false;
};

// A sticker whose moment is gone drops the edit; other look times are kept
// where they cannot move.
void moveLook(LookEdit& look, Mover& mover) {
    if (std::optional<LookEdit> moved = look.rebased([&](double t) { return mover.moved(t); }))
        look = std::move(*moved);
    else
        mover.drop();
}

void move(PendingEdit::Kind::Value& value, Mover& mover, const TimelineDocument& before, const TimelineDocument& after) {
    using namespace PendingEditKinds;
    std::visit(
        [&](auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Caption>) {
                mover.required(kind.near);
                mover.requiredBounds(kind.start, kind.end);
            } else if constexpr (std::is_same_v<K, Broll> || std::is_same_v<K, Sfx> || std::is_same_v<K, Zoom> ||
                                 std::is_same_v<K, Sticker> || std::is_same_v<K, PictureSticker> ||
                                 std::is_same_v<K, OverlayMedia> || std::is_same_v<K, Effect> ||
                                 std::is_same_v<K, Title> || std::is_same_v<K, StockBroll> ||
                                 std::is_same_v<K, VoiceOver>) {
                mover.required(kind.at);
            } else if constexpr (std::is_same_v<K, Transition>) {
                mover.requiredCut(kind.cut);
            } else if constexpr (std::is_same_v<K, TextMotion>) {
                if (auto* caption = std::get_if<TextMotionTarget::Caption>(&kind.target.value))
                    mover.required(caption->near);
                else if (auto* title = std::get_if<TextMotionTarget::Title>(&kind.target.value))
                    mover.required(title->near);
            } else if constexpr (std::is_same_v<K, MuteRange> || std::is_same_v<K, SoundRange>) {
                mover.requiredRange(kind.start, kind.end);
            } else if constexpr (std::is_same_v<K, Motion>) {
                mover.required(kind.value.at);
            } else if constexpr (std::is_same_v<K, Restore>) {
                mover.cleared(kind.at);
            } else if constexpr (std::is_same_v<K, SetLayer> || std::is_same_v<K, RetypeText> ||
                                 std::is_same_v<K, Speed>) {
                mover.kept(kind.at);
            } else if constexpr (std::is_same_v<K, Color> || std::is_same_v<K, Remove> ||
                                 std::is_same_v<K, InsertFrameKind> || std::is_same_v<K, Stabilize>) {
                mover.kept(kind.at);
            } else if constexpr (std::is_same_v<K, Look>) {
                moveLook(kind.value, mover);
            } else if constexpr (std::is_same_v<K, Items>) {
                std::optional<ItemEdit> moved = kind.value.rebased(before, after);
                if (moved)
                    kind.value = std::move(*moved);
                else
                    mover.drop();
            }
        },
        value);
}

} // namespace

std::optional<PendingEdit> PendingEdit::rebased(const TimelineDocument& before, const TimelineDocument& after) const {
    PendingEdit edit = *this;
    Mover mover(before, after);
    move(edit.kind.value, mover, before, after);
    if (mover.dropped())
        return std::nullopt;
    return edit;
}

std::string PendingEdit::cutAwayNote() const {
    return "ข้อเสนอ \u201C" + title + "\u201D ถูกทิ้ง \u2014 ช่วงที่อ้างถึงถูกตัดออกไปแล้ว";
}

} // namespace rediv
