#include "soundmix/sfx_cues.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/graphemes.h"
#include "soundmix/montage_sound.h"
#include "timeline/video_effect.h"

namespace rediv::SFXCues {

namespace {

using TK = TransitionKind;
using SC = SoundCategory;
using TS = TitleStyle;

constexpr double kHardCut = 0.001;
constexpr double kRiserLead = 0.5;
constexpr double kEarliestTitle = 0.05;
constexpr std::size_t kTitleShortLength = 24;
constexpr std::string_view kStickerPrefix = "สติกเกอร์";
constexpr std::string_view kPanelPrefix = "แผงบน · ";

double clamped(double time) { return std::max(0.0, time); }

// NaN sorts last, so a broken time cannot break the ordering.
bool earlier(double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The learned habit's category, when it is one the cuts can carry.
std::optional<SC> learnedCategory(const std::optional<LearnedCut::SoundHabit>& learned) {
    if (!learned || !learned->category)
        return std::nullopt;
    switch (*learned->category) {
    case SC::whoosh:
    case SC::click:
    case SC::impact:
    case SC::riser: return learned->category;
    default: return std::nullopt;
    }
}

// How far before its cut an effect of the category starts.
double leadBefore(SC category) {
    if (category == SC::riser)
        return kRiserLead;
    if (category == SC::whoosh)
        return whooshLead;
    return 0;
}

std::vector<TimelineSegment> mainShots(const TimelineDocument& document) {
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return {};
    return document.tracks[*main].activeSegments();
}

void transitionCues(const std::vector<TimelineSegment>& shots, std::optional<SC> lc, std::vector<Cue>& out) {
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
        const TimelineSegment& shot = shots[i];
        if (!(shot.transitionOutSeconds > kHardCut))
            continue;
        const double cut = shot.timelineEnd();
        const TK kind = shot.transitionKind;
        const std::string name(label(kind));
        if (movingTransitions().contains(kind)) {
            if (lc && *lc != SC::whoosh)
                out.push_back({*lc == SC::riser ? clamped(cut - kRiserLead) : cut, *lc,
                               "ทรานซิชัน " + name + " (ตามสูตรตัด)", 2});
            else
                out.push_back({clamped(cut - whooshLead), SC::whoosh, "ทรานซิชัน " + name, 2});
        } else if (flashTransitions().contains(kind)) {
            out.push_back({clamped(cut - whooshLead), SC::whoosh, "แสงวาบ " + name, 2});
        } else if (hitTransitions().contains(kind)) {
            out.push_back({cut, SC::impact, "ภาพแตก " + name, 1});
        }
    }
}

std::set<UUID> burstShotIDs(const std::vector<std::vector<TimelineSegment>>& bursts) {
    std::set<UUID> ids;
    for (const auto& burst : bursts) {
        for (const TimelineSegment& shot : burst)
            ids.insert(shot.id);
    }
    return ids;
}

void learnedCutCues(const std::vector<TimelineSegment>& shots, const std::optional<LearnedCut::SoundHabit>& learned,
                    const std::set<UUID>& inBursts, std::vector<Cue>& out) {
    if (!learned || !learned->onCuts)
        return;
    const SC category = learnedCategory(learned).value_or(SC::whoosh);
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
        const TimelineSegment& shot = shots[i];
        if (shot.transitionOutSeconds > kHardCut || inBursts.contains(shot.id))
            continue;
        out.push_back({clamped(shot.timelineEnd() - leadBefore(category)), category, "รอยตัด (ตามสูตรตัด)", 7});
    }
}

void burstCues(const TimelineDocument& document, const std::vector<TimelineSegment>& shots,
               const std::vector<std::vector<TimelineSegment>>& bursts, std::vector<Cue>& out) {
    for (const auto& burst : bursts) {
        if (burst.size() >= 2)
            out.push_back({clamped(burst[1].timelineStart - whooshLead), SC::whoosh, "ตัดรัว", 6});
        if (burst.empty() || !(burst.front().timelineStart < 0.5))
            continue;
        const TimelineSegment& last = burst.back();
        auto at = std::find_if(shots.begin(), shots.end(), [&](const TimelineSegment& s) { return s.id == last.id; });
        if (at == shots.end() || std::next(at) == shots.end())
            continue;
        if (MontageSound::speaks(*std::next(at), document) && last.timelineEnd() >= 1.5)
            out.push_back({last.timelineEnd(), SC::impact, "จบช่วงตัดรัว → เริ่มพูด", 1});
    }
}

bool isOneOf(TS style, std::initializer_list<TS> styles) {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

std::string shortTitle(const std::string& text) {
    std::string flat;
    flat.reserve(text.size());
    for (char c : text)
        flat += c == '\n' ? ' ' : c;
    return Graphemes::prefix(flat, kTitleShortLength);
}

void titleCues(const TimelineDocument& document, ShortFormRules::ContentGroup group, std::vector<Cue>& out) {
    std::vector<OverlayItem> items = document.placedOverlays();
    std::stable_sort(items.begin(), items.end(),
                     [](const OverlayItem& a, const OverlayItem& b) { return earlier(a.start, b.start); });
    bool pricedBefore = false;
    for (const OverlayItem& item : items) {
        if (item.kind != OverlayKind::text || !(item.start >= kEarliestTitle))
            continue;
        if (startsWith(item.label, kStickerPrefix)) {
            out.push_back({item.start, SC::pop, item.label, 5});
            continue;
        }
        const std::string brief = shortTitle(item.text);
        const TS style = item.titleStyle;
        if (isOneOf(style, {TS::plain, TS::box, TS::marker, TS::pill, TS::underline, TS::sideBar, TS::slanted,
                            TS::frame, TS::glass, TS::bubble, TS::tape, TS::minimal, TS::arrowPoint, TS::keyCap,
                            TS::warnNote, TS::chatBubble, TS::povChip, TS::hashtagChip, TS::liveBadge})) {
            if (group != ShortFormRules::ContentGroup::food)
                out.push_back({item.start, SC::click, "ป้าย " + brief, 4});
        } else if (isOneOf(style, {TS::ribbon, TS::guarantee, TS::locationPin, TS::openHours, TS::starRating,
                                   TS::dishTag})) {
            out.push_back({item.start, SC::click, "ป้าย " + brief, 4});
        } else if (style == TS::stepNumber) {
            out.push_back({item.start, SC::sparkle, "ขั้นที่ " + brief, 3});
        } else if (isOneOf(style, {TS::priceTag, TS::discountSeal, TS::strikePrice})) {
            out.push_back({item.start, pricedBefore ? SC::pop : SC::money, "ราคา " + brief, pricedBefore ? 4 : 0});
            pricedBefore = true;
        } else if (!isOneOf(style, {TS::hookCard, TS::glowKeyword})) {
            out.push_back({item.start, SC::pop, "ไตเติล " + brief, 5, true});
        }
    }
}

void panelCues(const TimelineDocument& document, std::vector<Cue>& out) {
    for (const OverlayItem& item : document.placedOverlays()) {
        if (item.kind != OverlayKind::image || !startsWith(item.label, kPanelPrefix) || !(item.start >= kEarliestTitle))
            continue;
        const std::string name = item.label.substr(kPanelPrefix.size());
        if (name == "พื้น")
            out.push_back({clamped(item.start - 0.05), SC::whoosh, "แผงบนเข้า", 2});
        else if (item.inMotion == OverlayMotion::pop || item.inMotion == OverlayMotion::zoom)
            out.push_back({item.start, SC::pop, "แผงบน: " + name, 5});
    }
}

void effectCues(const TimelineDocument& document, std::vector<Cue>& out) {
    for (const VideoEffect& effect : document.effects) {
        if (effect.isCutAway())
            continue;
        if (effect.kind == VideoEffectKind::shake || effect.kind == VideoEffectKind::flashWhite)
            out.push_back({effect.start, SC::impact, std::string(VideoEffectKinds::label(effect.kind)), 1});
    }
}

} // namespace

const std::set<TransitionKind>& movingTransitions() {
    static const std::set<TK> kinds{TK::slide,       TK::slideDown,   TK::slideUp,    TK::push,      TK::pushRight,
                                    TK::wipeLeft,    TK::wipeRight,   TK::wipeUp,     TK::wipeDown,  TK::zoom,
                                    TK::zoomPunch,   TK::spin,        TK::zoomBlur,   TK::whipPan,   TK::circleWipe,
                                    TK::diamondWipe, TK::radialWipe,  TK::spinZoom,   TK::crossZoom, TK::zoomOut,
                                    TK::slideBlur,   TK::flip,        TK::stretch,    TK::swirl,     TK::blinds};
    return kinds;
}

const std::set<TransitionKind>& flashTransitions() {
    static const std::set<TK> kinds{TK::flashCut, TK::flashBright, TK::lightLeak, TK::filmBurn};
    return kinds;
}

const std::set<TransitionKind>& hitTransitions() {
    static const std::set<TK> kinds{TK::glitch, TK::rgbSplit, TK::pixelate, TK::cameraShake, TK::dipBlack};
    return kinds;
}

const std::vector<std::string_view>& kitNames(SoundCategory category) {
    static const std::map<SC, std::vector<std::string_view>> names{
        {SC::whoosh, {"whoosh_small", "swish", "whoosh", "whoosh_fast", "swipe_quick", "whoosh_soft", "whoosh_air"}},
        {SC::click, {"click", "tick", "click_soft", "tick_clock"}},
        {SC::pop, {"pop", "pop_soft", "pop_bright", "bubble"}},
        {SC::sparkle, {"sparkle", "ding_bright", "ding_soft", "sparkle_up"}},
        {SC::money, {"coin", "coin_single", "cash_register"}},
        {SC::impact, {"impact", "impact_deep", "thud_soft"}},
        {SC::riser, {"riser", "riser_short", "riser_noise"}},
        {SC::game, {"success", "correct", "level_up"}},
        {SC::alert, {"notify", "notify_soft", "message_pop"}},
        {SC::glitch, {"glitch_short"}},
        {SC::drum, {"rimshot"}},
        {SC::comic, {"boing", "cartoon_blip"}},
    };
    static const std::vector<std::string_view> none;
    auto found = names.find(category);
    return found == names.end() ? none : found->second;
}

std::vector<Cue> plan(const TimelineDocument& document, ShortFormRules::ContentGroup group,
                      const std::vector<SFXPolicy::Placed>& existing,
                      const std::optional<LearnedCut::SoundHabit>& learned) {
    const std::vector<TimelineSegment> shots = mainShots(document);
    const auto bursts = MontageSound::bursts(document);
    std::vector<Cue> candidates;
    transitionCues(shots, learnedCategory(learned), candidates);
    learnedCutCues(shots, learned, burstShotIDs(bursts), candidates);
    burstCues(document, shots, bursts, candidates);
    titleCues(document, group, candidates);
    panelCues(document, candidates);
    effectCues(document, candidates);

    std::stable_sort(candidates.begin(), candidates.end(), [](const Cue& a, const Cue& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return earlier(a.time, b.time);
    });
    std::vector<SFXPolicy::Placed> placed = existing;
    std::vector<Cue> chosen;
    int titlePops = 0;
    for (Cue& cue : candidates) {
        if (SFXPolicy::crowded(cue.time, cue.category, placed))
            continue;
        if (cue.isTitlePop && titlePops >= maxTitlePops)
            continue;
        if (cue.isTitlePop)
            ++titlePops;
        placed.push_back({cue.time, cue.category});
        chosen.push_back(std::move(cue));
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const Cue& a, const Cue& b) { return earlier(a.time, b.time); });
    return chosen;
}

bool overfull(double time, const std::vector<double>& starts) {
    constexpr double window = 10.0;
    constexpr std::size_t run = static_cast<std::size_t>(maxPerTenSeconds) + 1;
    std::vector<double> near;
    for (double start : starts) {
        if (std::fabs(start - time) < window)
            near.push_back(start);
    }
    near.push_back(time);
    if (near.size() < run)
        return false;
    std::sort(near.begin(), near.end(), earlier);
    for (std::size_t j = 0; j + run <= near.size(); ++j) {
        const double first = near[j];
        const double last = near[j + run - 1];
        if (first <= time && time <= last && last - first < window - 0.0001)
            return true;
    }
    return false;
}

} // namespace rediv::SFXCues
