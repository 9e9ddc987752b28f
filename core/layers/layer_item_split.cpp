#include "layers/layer_item_split.h"

#include <algorithm>
#include <cmath>

#include "base/graphemes.h"
#include "timeline/title_text.h"
#include "overlays/overlay_keys.h"

namespace rediv {
namespace {

// The number of leading words whose middle lies before t.
std::size_t spokenBefore(const std::vector<OverlayWordTime>& words, double t) {
    std::size_t spoken = 0;
    while (spoken < words.size() && (words[spoken].start + words[spoken].end) / 2 < t)
        ++spoken;
    return spoken;
}

std::optional<std::int64_t> fractionCut(std::string_view text, double fraction) {
    const std::int64_t length = TitleText::utf16Length(text);
    if (length < 2)
        return std::nullopt;
    const double target = static_cast<double>(length) * std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    std::optional<std::int64_t> best;
    for (const TextRange& word : TitleText::covering(TitleText::spaceSeparated(text), text)) {
        if (word.location <= 0 || word.location >= length)
            continue;
        if (!best || std::abs(static_cast<double>(word.location) - target) <
                         std::abs(static_cast<double>(*best) - target))
            best = word.location;
    }
    if (!best)
        return std::nullopt;
    const std::int64_t cut = TitleText::wholeCharacter(*best, text);
    if (cut <= 0 || cut >= length)
        return std::nullopt;
    return cut;
}

// Word times of a divided caption: the spoken words end by t, the others move
// back by t and never start before 0; an empty side has none.
std::pair<std::optional<std::vector<OverlayWordTime>>, std::optional<std::vector<OverlayWordTime>>>
dividedWordTimes(const std::vector<OverlayWordTime>& words, std::size_t spoken, double t) {
    std::vector<OverlayWordTime> left;
    std::vector<OverlayWordTime> right;
    for (std::size_t i = 0; i < words.size(); ++i) {
        OverlayWordTime word = words[i];
        if (i < spoken) {
            word.start = std::min(word.start, t);
            word.end = std::min(word.end, t);
            left.push_back(std::move(word));
        } else {
            word.start = std::max(word.start - t, 0.0);
            word.end = std::max(word.end - t, 0.0);
            right.push_back(std::move(word));
        }
    }
    auto orNone = [](std::vector<OverlayWordTime> list) {
        return list.empty() ? std::nullopt : std::optional<std::vector<OverlayWordTime>>(std::move(list));
    };
    return {orNone(std::move(left)), orNone(std::move(right))};
}

std::string normalisedLines(std::string_view text) {
    std::string joined;
    const std::vector<std::string> parts = TitleText::lines(text);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += parts[i];
    }
    return joined;
}

std::optional<std::vector<OverlayWordColor>> resolvedOn(const OverlayItem& caption, std::vector<OverlayWordColor> colours,
                                                        const std::string& text) {
    OverlayItem side = caption;
    side.text = text;
    side.wordColors = std::move(colours);
    std::vector<OverlayWordColor> resolved;
    for (auto& [range, colour] : side.resolvedWordStyles(text))
        resolved.push_back(std::move(colour));
    if (resolved.empty())
        return std::nullopt;
    return resolved;
}

// The common rules of the playhead operations: the offset into the item when
// it is not cut away, not on a locked row and both pieces exceed one frame.
template <typename Item> std::optional<double> cutOffset(const TimelineDocument& doc, const Item& item, double at) {
    if (item.cutAway || isOnLockedRow(doc, item.trackID))
        return std::nullopt;
    const double frame = doc.oneFrame();
    const double t = at - item.start;
    if (!(t > frame) || !(item.duration - t > frame))
        return std::nullopt;
    return t;
}

template <typename Item> Item* firstWithID(std::vector<Item>& items, const UUID& id) {
    auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::int64_t> textCut(std::string_view text, const std::vector<OverlayWordTime>& words,
                                    std::size_t spoken, double fraction) {
    const std::int64_t length = TitleText::utf16Length(text);
    if (!words.empty()) {
        if (spoken == 0 || spoken >= words.size())
            return std::nullopt;
        // Each word is looked for after the previous one found; words not
        // found leave the search where it was.
        std::vector<std::optional<TextRange>> located(words.size());
        std::int64_t from = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].text.empty())
                continue;
            if (std::optional<std::int64_t> at = TitleText::utf16Find(text, words[i].text, from)) {
                located[i] = TextRange{*at, TitleText::utf16Length(words[i].text)};
                from = located[i]->end();
            }
        }
        std::optional<TextRange> lastSpoken;
        for (std::size_t i = 0; i < spoken; ++i) {
            if (located[i])
                lastSpoken = located[i];
        }
        std::optional<std::int64_t> cut;
        for (std::size_t i = spoken; i < words.size() && !cut; ++i) {
            if (located[i] && !(located[i]->location == 0 && !lastSpoken))
                cut = located[i]->location;
            else if (located[i])
                break;
        }
        if (!cut && lastSpoken && lastSpoken->end() < length)
            cut = lastSpoken->end();
        if (cut)
            return *cut >= length ? *cut : TitleText::wholeCharacter(*cut, text);
    }
    return fractionCut(text, fraction);
}

std::pair<CaptionPart, CaptionPart> captionParts(const OverlayItem& caption, double t) {
    const std::vector<OverlayWordTime> words = caption.wordTimes.value_or(std::vector<OverlayWordTime>{});
    const std::size_t spoken = spokenBefore(words, t);
    const double fraction = caption.duration > 0 ? t / caption.duration : 0.5;
    if (std::optional<std::int64_t> cut = textCut(caption.text, words, spoken, fraction)) {
        const std::string left = TitleText::trimmedForCaption(TitleText::utf16Slice(caption.text, 0, *cut));
        const std::string right =
            TitleText::trimmedForCaption(TitleText::utf16Slice(caption.text, *cut, TitleText::utf16Length(caption.text)));
        if (!left.empty() && !right.empty()) {
            CaptionPart l{left, std::nullopt, std::nullopt};
            CaptionPart r{right, std::nullopt, std::nullopt};
            if (caption.wordTimes)
                std::tie(l.wordTimes, r.wordTimes) = dividedWordTimes(words, spoken, t);
            std::tie(l.wordColors, r.wordColors) = dividedWordColors(caption, left, right);
            return {std::move(l), std::move(r)};
        }
    }
    // The text cannot be divided: both halves show all of it.
    CaptionPart l{caption.text, caption.wordTimes, caption.wordColors};
    CaptionPart r{caption.text, std::nullopt, caption.wordColors};
    if (caption.wordTimes)
        r.wordTimes = dividedWordTimes(words, 0, t).second.value_or(std::vector<OverlayWordTime>{});
    return {std::move(l), std::move(r)};
}

std::pair<std::optional<std::vector<OverlayWordColor>>, std::optional<std::vector<OverlayWordColor>>>
dividedWordColors(const OverlayItem& caption, std::string_view leftText, std::string_view rightText) {
    if (!caption.wordColors || caption.wordColors->empty())
        return {std::nullopt, std::nullopt};
    const std::string full = normalisedLines(caption.text);
    const std::string left = normalisedLines(leftText);
    const std::string right = normalisedLines(rightText);
    const std::int64_t fullLength = TitleText::utf16Length(full);
    const std::int64_t leftLength = TitleText::utf16Length(left);
    const std::int64_t rightFrom = fullLength - TitleText::utf16Length(right);

    std::vector<OverlayWordColor> leftColours;
    std::vector<OverlayWordColor> rightColours;
    const bool ends = full.starts_with(left) && full.ends_with(right);
    if (ends) {
        OverlayItem whole = caption;
        whole.text = full;
        for (auto& [range, colour] : whole.resolvedWordStyles(full)) {
            if (range.end() <= leftLength)
                leftColours.push_back(colour);
            if (range.location >= rightFrom) {
                colour.start -= rightFrom;
                rightColours.push_back(std::move(colour));
            }
        }
    } else {
        leftColours = *caption.wordColors;
        rightColours = *caption.wordColors;
    }
    return {resolvedOn(caption, std::move(leftColours), left), resolvedOn(caption, std::move(rightColours), right)};
}

std::pair<OverlayItem, OverlayItem> overlaySplitHalves(const OverlayItem& overlay, double t) {
    OverlayItem left = overlay;
    OverlayItem right = overlay;
    auto [leftKeys, rightKeys] = OverlayKeys::keyframesSplit(overlay, t);
    left.duration = t;
    left.outMotion = OverlayMotion::none;
    left.hardEnd = true;
    left.keyframes = std::move(leftKeys);
    right.id = UUID::random();
    right.start = overlay.start + t;
    right.duration = overlay.duration - t;
    right.inMotion = OverlayMotion::none;
    right.hardStart = true;
    right.keyframes = std::move(rightKeys);
    if (overlay.kind == OverlayKind::caption) {
        auto [l, r] = captionParts(overlay, t);
        left.text = std::move(l.text);
        left.wordTimes = std::move(l.wordTimes);
        left.wordColors = std::move(l.wordColors);
        right.text = std::move(r.text);
        right.wordTimes = std::move(r.wordTimes);
        right.wordColors = std::move(r.wordColors);
    }
    return {std::move(left), std::move(right)};
}

OverlayItem overlayTrimmed(const OverlayItem& overlay, double t, bool keepTail) {
    OverlayItem kept = overlay;
    auto [leftKeys, rightKeys] = OverlayKeys::keyframesSplit(overlay, t);
    std::optional<CaptionPart> part;
    if (overlay.kind == OverlayKind::caption) {
        auto parts = captionParts(overlay, t);
        part = keepTail ? std::move(parts.second) : std::move(parts.first);
    }
    if (keepTail) {
        kept.start = overlay.start + t;
        kept.duration = overlay.duration - t;
        kept.keyframes = std::move(rightKeys);
    } else {
        kept.duration = t;
        kept.keyframes = std::move(leftKeys);
    }
    if (part) {
        kept.text = std::move(part->text);
        kept.wordTimes = std::move(part->wordTimes);
        kept.wordColors = std::move(part->wordColors);
    }
    return kept;
}

std::pair<VideoEffect, VideoEffect> effectSplitHalves(const VideoEffect& effect, double t) {
    VideoEffect left = effect;
    VideoEffect right = effect;
    left.duration = t;
    right.id = UUID::random();
    right.start = effect.start + t;
    right.duration = effect.duration - t;
    return {std::move(left), std::move(right)};
}

namespace CaptionSplitRule {

std::string_view message(Refusal refusal) {
    switch (refusal) {
    case Refusal::emptySide:
        return "ต้องมีข้อความทั้งก่อนและหลังเคอร์เซอร์ · คลิกในข้อความตรงที่จะแบ่ง";
    case Refusal::tooShort:
        return "ซับสั้นเกินกว่าจะแบ่งเป็นสองบรรทัด";
    case Refusal::notACaption:
        return "แบ่งได้เฉพาะซับ";
    case Refusal::locked:
        return "แถวซับล็อกอยู่ · ปลดล็อกก่อน";
    }
    return "";
}

// The caption tools own how a caption's time is shared between its two lines;
// until they arrive it is shared in the proportion of the characters before
// and after the offset.
std::variant<std::pair<OverlayItem, OverlayItem>, Refusal> halves(const OverlayItem& caption, std::int64_t offset) {
    const std::size_t count = Graphemes::count(caption.text);
    const std::size_t at = static_cast<std::size_t>(std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(count)));
    const std::string before = Graphemes::prefix(caption.text, at);
    const std::string after = caption.text.substr(before.size());
    const std::string left = TitleText::trimmedForCaption(before);
    const std::string right = TitleText::trimmedForCaption(after);
    if (left.empty() || right.empty())
        return Refusal::emptySide;
    if (!(caption.duration >= 0.2))
        return Refusal::tooShort;
    const double t = caption.duration * static_cast<double>(at) / static_cast<double>(count);
    const std::vector<OverlayWordTime> words = caption.wordTimes.value_or(std::vector<OverlayWordTime>{});
    OverlayItem l = caption;
    OverlayItem r = caption;
    l.text = left;
    l.duration = t;
    r.id = UUID::random();
    r.text = right;
    r.start = caption.start + t;
    r.duration = caption.duration - t;
    if (caption.wordTimes)
        std::tie(l.wordTimes, r.wordTimes) = dividedWordTimes(words, spokenBefore(words, t), t);
    std::tie(l.wordColors, r.wordColors) = dividedWordColors(caption, left, right);
    return std::pair{std::move(l), std::move(r)};
}

} // namespace CaptionSplitRule

bool isOnLockedRow(const TimelineDocument& doc, const std::optional<UUID>& trackID) {
    if (!trackID)
        return false;
    for (const TimelineTrack& track : doc.tracks) {
        if (track.id == *trackID)
            return track.isLocked;
    }
    return false;
}

std::optional<std::string> splitOverlay(TimelineDocument& doc, const UUID& id, double at) {
    OverlayItem* overlay = firstWithID(doc.overlays, id);
    if (overlay == nullptr)
        return std::nullopt;
    const std::optional<double> t = cutOffset(doc, *overlay, at);
    if (!t)
        return std::nullopt;
    const OverlayKind kind = overlay->kind;
    auto [left, right] = overlaySplitHalves(*overlay, *t);
    const std::vector<UUID> halves{left.id, right.id};
    const auto position = doc.overlays.begin() + (overlay - doc.overlays.data());
    *position = std::move(left);
    doc.overlays.insert(position + 1, std::move(right));
    doc.adoptIntoGroup(id, halves);
    switch (kind) {
    case OverlayKind::image:
        return "แยกภาพซ้อน";
    case OverlayKind::text:
        return "แยกตัวหนังสือ";
    case OverlayKind::caption:
        return "แยกซับ";
    }
    return "แยกตัวหนังสือ";
}

std::optional<std::string> splitEffect(TimelineDocument& doc, const UUID& id, double at) {
    VideoEffect* effect = firstWithID(doc.effects, id);
    if (effect == nullptr)
        return std::nullopt;
    const std::optional<double> t = cutOffset(doc, *effect, at);
    if (!t)
        return std::nullopt;
    auto [left, right] = effectSplitHalves(*effect, *t);
    const std::vector<UUID> halves{left.id, right.id};
    const auto position = doc.effects.begin() + (effect - doc.effects.data());
    *position = std::move(left);
    doc.effects.insert(position + 1, std::move(right));
    doc.adoptIntoGroup(id, halves);
    return "แยกเอฟเฟกต์";
}

std::variant<std::pair<std::string, UUID>, CaptionSplitRule::Refusal> splitCaption(TimelineDocument& doc, const UUID& id,
                                                                                    std::int64_t offset) {
    OverlayItem* caption = firstWithID(doc.overlays, id);
    if (caption == nullptr || caption->kind != OverlayKind::caption)
        return CaptionSplitRule::Refusal::notACaption;
    if (caption->cutAway || isOnLockedRow(doc, caption->trackID))
        return CaptionSplitRule::Refusal::locked;
    auto halves = CaptionSplitRule::halves(*caption, offset);
    if (auto* refusal = std::get_if<CaptionSplitRule::Refusal>(&halves))
        return *refusal;
    auto& [left, right] = std::get<std::pair<OverlayItem, OverlayItem>>(halves);
    const UUID rightID = right.id;
    const std::vector<UUID> ids{left.id, right.id};
    const auto position = doc.overlays.begin() + (caption - doc.overlays.data());
    *position = std::move(left);
    doc.overlays.insert(position + 1, std::move(right));
    doc.adoptIntoGroup(id, ids);
    return std::pair{std::string(CaptionSplitRule::actionName), rightID};
}

std::optional<std::string> trimOverlay(TimelineDocument& doc, const UUID& id, TimelineDocument::Edge edge, double to) {
    OverlayItem* overlay = firstWithID(doc.overlays, id);
    if (overlay == nullptr)
        return std::nullopt;
    const std::optional<double> t = cutOffset(doc, *overlay, to);
    if (!t)
        return std::nullopt;
    const bool fromStart = edge == TimelineDocument::Edge::start;
    *overlay = overlayTrimmed(*overlay, *t, fromStart);
    if (fromStart)
        overlay->hardStart.reset();
    else
        overlay->hardEnd.reset();
    return fromStart ? "ลบด้านซ้ายของหัวอ่าน" : "ลบด้านขวาของหัวอ่าน";
}

std::optional<std::string> trimEffect(TimelineDocument& doc, const UUID& id, TimelineDocument::Edge edge, double to) {
    VideoEffect* effect = firstWithID(doc.effects, id);
    if (effect == nullptr)
        return std::nullopt;
    const std::optional<double> t = cutOffset(doc, *effect, to);
    if (!t)
        return std::nullopt;
    const bool fromStart = edge == TimelineDocument::Edge::start;
    if (fromStart) {
        effect->start += *t;
        effect->duration -= *t;
    } else {
        effect->duration = *t;
    }
    return fromStart ? "ลบด้านซ้ายของหัวอ่าน" : "ลบด้านขวาของหัวอ่าน";
}

void clearSplitEdges(TimelineDocument& doc, const UUID& overlayID, bool start, bool end) {
    OverlayItem* overlay = firstWithID(doc.overlays, overlayID);
    if (overlay == nullptr)
        return;
    if (start)
        overlay->hardStart.reset();
    if (end)
        overlay->hardEnd.reset();
}

std::vector<UUID> overlaysSplittable(const TimelineDocument& doc, const std::set<UUID>& ids, double at) {
    std::vector<UUID> out;
    for (const OverlayItem& overlay : doc.overlays) {
        if (ids.contains(overlay.id) && cutOffset(doc, overlay, at))
            out.push_back(overlay.id);
    }
    return out;
}

std::vector<UUID> effectsSplittable(const TimelineDocument& doc, const std::set<UUID>& ids, double at) {
    std::vector<UUID> out;
    for (const VideoEffect& effect : doc.effects) {
        if (ids.contains(effect.id) && cutOffset(doc, effect, at))
            out.push_back(effect.id);
    }
    return out;
}

} // namespace rediv
