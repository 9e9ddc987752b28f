#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/saturating.h"
#include "recipes/decor_template.h"
#include "runtime/font_library.h"
#include "timeline/cut_transitions.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

constexpr std::string_view kStickerPrefix = "สติกเกอร์";
constexpr std::string_view kTopPanelPrefix = "แผงบน · ";

// The smallest type a title keeps after it takes a style.
double minimumTitleSize(TitleStyle style) {
    using S = TitleStyle;
    switch (style) {
    case S::plain: case S::box: case S::marker: case S::pill: case S::underline: case S::sideBar: case S::slanted:
    case S::frame: case S::glass: case S::bubble: case S::tape: case S::minimal: case S::stepNumber:
    case S::arrowPoint: case S::keyCap: case S::warnNote: case S::chatBubble: case S::povChip: case S::hashtagChip:
    case S::liveBadge:
        return 0.058;
    case S::ribbon: case S::guarantee: case S::locationPin: case S::openHours: case S::starRating: case S::dishTag:
        return 0.07;
    case S::priceTag: case S::discountSeal: case S::strikePrice:
        return 0.092;
    default:
        return 0.075;
    }
}

std::string count(std::int64_t n) { return std::to_string(n); }

void restyleCaptions(TimelineDocument& doc, const DecorTemplate& t, DecorTemplateOutcome& outcome) {
    std::int64_t captions = 0;
    for (OverlayItem& item : doc.overlays) {
        if (item.kind != OverlayKind::caption)
            continue;
        item.fontName = t.font;
        item.centerY = static_cast<double>(t.captionBottomPct) / 100.0;
        ++captions;
    }
    if (captions >= 1)
        outcome.changed.push_back("ซับ " + count(captions) + " บรรทัด: ฟอนต์ " + t.font + " สูงจากขอบล่าง " +
                                  count(t.captionBottomPct) + "%");
}

void restyleTitles(TimelineDocument& doc, const DecorTemplate& t, const FontAvailability& fonts,
                   DecorTemplateOutcome& outcome) {
    std::int64_t changed = 0;
    for (OverlayItem& item : doc.overlays) {
        if (item.kind != OverlayKind::text || item.label.starts_with(kStickerPrefix) ||
            item.label.starts_with(kTopPanelPrefix))
            continue;
        OverlayItem copy = item;
        if (t.titleStyle && item.titleStyle != TitleStyle::hookCard) {
            const double centerY = copy.centerY;
            applyTitleStyle(*t.titleStyle, copy, fonts);
            copy.centerY = centerY;
            copy.fontSizePct = std::max(copy.fontSizePct, minimumTitleSize(*t.titleStyle));
        }
        dress(t.look, copy);
        copy.fontName = t.font;
        if (copy != item) {
            item = std::move(copy);
            ++changed;
        }
    }
    if (changed < 1)
        return;
    std::string style;
    if (t.titleStyle)
        style = " สไตล์" + std::string(label(*t.titleStyle));
    else if (t.look != CutLook::standard)
        style = " " + std::string(label(t.look));
    outcome.changed.push_back("ไตเติล " + count(changed) + " ชิ้น: ฟอนต์ " + t.font + style);
}

void lookForMusic(const TimelineDocument& doc, const DecorTemplate& t, DecorTemplateOutcome& outcome) {
    bool hasMusic = false;
    for (std::size_t i = 0; i < doc.tracks.size() && !hasMusic; ++i) {
        const TimelineTrack& track = doc.tracks[i];
        hasMusic = track.kind == TrackKind::audio && !doc.isEffectLane(i) && !doc.isVoiceOverLane(i) &&
                   !doc.isFootageSoundLane(i) &&
                   std::any_of(track.segments.begin(), track.segments.end(),
                               [](const TimelineSegment& segment) { return segment.isActive(); });
    }
    if (hasMusic && !t.musicMood)
        outcome.recipeOnly.emplace_back("ไม่มีเพลง: ตอน AI ตัดรอบหน้าจะไม่ใส่เพลง (เพลงที่มีอยู่ยังอยู่ ลบเองได้)");
    else if (!hasMusic && t.musicMood)
        outcome.musicMood = t.musicMood;
}

std::string wholeSeconds(double seconds) {
    // printf's %.0f: to the nearest whole number, with no decimals.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 0);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void noteForNextCut(const TimelineDocument& doc, const DecorTemplate& t, DecorTemplateOutcome& outcome) {
    const double length = doc.duration();
    if (length > static_cast<double>(t.seconds) + 1.0)
        outcome.recipeOnly.push_back("ความยาวเป้าหมาย " + count(t.seconds) + " วิ (ตอนนี้ " + wholeSeconds(length) +
                                     " วิ): ใช้ตอน AI ตัดรอบหน้า");
    else
        outcome.recipeOnly.push_back("ความยาวเป้าหมาย " + count(t.seconds) + " วิ: ใช้ตอน AI ตัดรอบหน้า");
    if (t.hook != HookPlan::Kind::automatic)
        outcome.recipeOnly.push_back("Hook " + std::string(DecorTemplate::hookLabel(t.hook)) + ": ทำตอน AI ตัด");
    if (t.bilingual)
        outcome.recipeOnly.emplace_back("ซับ 2 ภาษา: แปลตอน AI ตัด");
    std::vector<std::string_view> devices;
    if (t.punchIn == true)
        devices.emplace_back("ซูมกระแทก");
    if (t.overlays.floatingImages)
        devices.emplace_back("ภาพลอย");
    if (t.overlays.numberedList)
        devices.emplace_back("เลขข้อ");
    if (t.overlays.evidenceCards)
        devices.emplace_back("การ์ดข้อมูล");
    if (t.overlays.letterbox)
        devices.emplace_back("กรอบดำ");
    if (t.topPanel)
        devices.emplace_back("แผงบน");
    if (devices.empty())
        return;
    std::string line;
    for (std::size_t i = 0; i < devices.size(); ++i)
        line += (i > 0 ? " · " : "") + std::string(devices[i]);
    outcome.recipeOnly.push_back(line + ": ทำตอน AI ตัด");
}

} // namespace

DecorTemplateOutcome DecorTemplate::restyle(TimelineDocument& doc, const SFXCuePlanner& planCues,
                                            const FontAvailability& fonts) const {
    DecorTemplateOutcome outcome;
    restyleCaptions(doc, *this, outcome);
    restyleTitles(doc, *this, fonts ? fonts : FontAvailability(&FontLibrary::isAvailable), outcome);
    restyleTransitions(doc, outcome, TransitionPlan{transitions, {}, std::nullopt}, transitionLabel(transitions));
    restyleSounds(doc, outcome, SFXPlan{sfx, sfxPerTen}, contentGroup(), planCues);
    lookForMusic(doc, *this, outcome);
    noteForNextCut(doc, *this, outcome);
    return outcome;
}

void DecorTemplate::restyleTransitions(TimelineDocument& doc, DecorTemplateOutcome& outcome, const TransitionPlan& plan,
                                       std::string_view label) {
    std::optional<std::size_t> primary = doc.primaryIndex();
    std::optional<std::vector<TransitionKind>> allowed = plan.allowedKinds();
    if (!primary || !allowed)
        return;
    std::vector<UUID> joins;
    for (const TimelineSegment& segment : doc.tracks[*primary].segments) {
        if (segment.isActive() && segment.transitionOutSeconds > 0.001)
            joins.push_back(segment.id);
    }
    std::int64_t removed = 0;
    std::int64_t changed = 0;
    for (const UUID& id : joins) {
        TimelineSegment* segment = doc.findSegment(id);
        if (segment == nullptr)
            continue;
        if (allowed->empty()) {
            segment->transitionOutSeconds = 0;
            segment->provenance = Provenance::manual;
            ++removed;
            continue;
        }
        const TimelineSegment before = *segment;
        if (std::find(allowed->begin(), allowed->end(), segment->transitionKind) == allowed->end())
            segment->transitionKind = CutTransitions::closest(segment->transitionKind, *allowed).value_or(allowed->front());
        if (std::optional<double> seconds = plan.effectiveSeconds())
            (void)doc.setTransition(id, *seconds);
        segment = doc.findSegment(id);
        if (segment != nullptr && *segment != before) {
            segment->provenance = Provenance::manual;
            ++changed;
        }
    }
    if (removed >= 1)
        outcome.changed.push_back("เอาทรานซิชันออก " + count(removed) + " จุด (ตัดตรง)");
    if (changed >= 1)
        outcome.changed.push_back("ทรานซิชัน " + count(changed) + " จุด: " + std::string(label));
}

void DecorTemplate::restyleSounds(TimelineDocument& doc, DecorTemplateOutcome& outcome, const SFXPlan& plan,
                                  ShortFormRules::ContentGroup group, const SFXCuePlanner& planCues) {
    std::optional<std::int64_t> cap = plan.maxCount(doc.duration());
    if (!cap)
        return;
    struct Existing {
        UUID id;
        double start;
    };
    std::vector<std::size_t> lanes;
    std::vector<Existing> existing;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (!doc.isEffectLane(i))
            continue;
        lanes.push_back(i);
        for (const TimelineSegment& segment : doc.tracks[i].segments) {
            if (segment.isActive())
                existing.push_back({segment.id, segment.timelineStart});
        }
    }
    std::stable_sort(existing.begin(), existing.end(),
                     [](const Existing& a, const Existing& b) { return a.start < b.start; });
    const auto present = static_cast<std::int64_t>(existing.size());
    if (*cap < present) {
        std::set<UUID> dropped;
        for (std::size_t i = static_cast<std::size_t>(*cap); i < existing.size(); ++i)
            dropped.insert(existing[i].id);
        for (std::size_t lane : lanes)
            std::erase_if(doc.tracks[lane].segments,
                          [&](const TimelineSegment& segment) { return dropped.contains(segment.id); });
        doc.pruneGroups();
        const auto removed = static_cast<std::int64_t>(dropped.size());
        if (*cap >= 1)
            outcome.changed.push_back("เสียงประกอบเหลือ " + count(*cap) + " เสียง (" + std::string(sfxLabel(plan.mode)) +
                                      ") — เอาออก " + count(removed));
        else
            outcome.changed.push_back("เอาเสียงประกอบออก " + count(removed) + " เสียง (ไม่ใช้ SFX)");
        return;
    }
    if (present > 0 || *cap < 1)
        return;
    std::vector<SFXCues::Cue> cues = planCues ? planCues(doc, group) : SFXCues::plan(doc, group);
    if (static_cast<std::int64_t>(cues.size()) > *cap) {
        std::stable_sort(cues.begin(), cues.end(), [](const SFXCues::Cue& a, const SFXCues::Cue& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.time < b.time;
        });
        cues.resize(static_cast<std::size_t>(*cap));
        std::stable_sort(cues.begin(), cues.end(),
                         [](const SFXCues::Cue& a, const SFXCues::Cue& b) { return a.time < b.time; });
    }
    outcome.sfxCues = std::move(cues);
}

} // namespace rediv
