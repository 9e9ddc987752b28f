#include "project/split_feasibility.h"

#include <algorithm>
#include <cmath>

#include "base/rediv_format.h"
#include "base/saturating.h"

namespace rediv {
namespace {

struct ModeText {
    std::string_view raw, unit, promptName, title, line;
};

constexpr ModeText kModes[] = {
    {"topics", "คลิป", "variants", "แบ่งตามประเด็น", "ฟุตเทจยาว หลายเรื่อง → คลิปละเรื่อง"},
    {"versions", "เวอร์ชัน", "variants-versions", "หลายเวอร์ชันจากเรื่องเดียว",
     "เรื่องเดียว → หลายแบบ เปิดต่างกัน เรียงต่างกัน เหมาะกับขายของ"},
};

const ModeText& textOf(SplitMode mode) { return kModes[static_cast<int>(mode)]; }

std::int64_t roundHalfAway(double value) { return saturatingRound<std::int64_t>(value); }

} // namespace

std::string_view splitModeRawValue(SplitMode mode) { return textOf(mode).raw; }
std::string_view splitModeUnit(SplitMode mode) { return textOf(mode).unit; }
std::string_view splitModePromptName(SplitMode mode) { return textOf(mode).promptName; }
std::string_view splitModeTitle(SplitMode mode) { return textOf(mode).title; }
std::string_view splitModeLine(SplitMode mode) { return textOf(mode).line; }

std::optional<SplitMode> splitModeFromRawValue(std::string_view raw) {
    if (raw == "topics")
        return SplitMode::topics;
    if (raw == "versions")
        return SplitMode::versions;
    return std::nullopt;
}

namespace SplitFeasibility {

std::pair<double, bool> content(const std::filesystem::path& contextFile, const std::vector<ClipEntry>& clips) {
    double sum = 0;
    for (const ClipEntry& clip : clips)
        sum += clip.seconds.value_or(0);
    // FIXME: measure the speech through the footage signals of the cut-style
    // knowledge once they are part of the core; until then the analysis
    // context is not read and the clip durations are the content.
    (void)contextFile;
    return {sum, false};
}

double minClipSeconds(const EditRecipe& recipe) {
    std::optional<std::int64_t> target = recipe.targetSeconds;
    if (!target)
        return 15;
    std::int64_t tolerance = std::max<std::int64_t>(recipe.targetToleranceSeconds, 0);
    // In doubles: a stored target near the integer range must not overflow.
    return std::max(static_cast<double>(*target) - static_cast<double>(tolerance), 5.0);
}

Check check(std::int64_t count, double contentSeconds, bool fromSpeech, const EditRecipe& recipe, SplitMode mode) {
    double minimum = minClipSeconds(recipe);
    double content = std::isfinite(contentSeconds) && contentSeconds >= 0 ? contentSeconds : 0;
    auto fits = saturatingCast<std::int64_t>(std::floor(content / minimum));
    if (mode == SplitMode::versions)
        fits = fits <= 0 ? 0 : std::max(fits, count);
    return Check{count, fits, content, minimum, fromSpeech, mode};
}

bool Check::impossible() const { return fits < (mode == SplitMode::versions ? 1 : 2); }

std::optional<std::int64_t> Check::suggestedCount() const {
    if (fits < count && !impossible())
        return fits;
    return std::nullopt;
}

std::optional<std::string> Check::setLabel() const {
    if (!suggestedCount())
        return std::nullopt;
    return "ตั้งเป็น " + std::to_string(fits) + " " + std::string(splitModeUnit(mode));
}

std::string Check::blockTitle() const {
    return mode == SplitMode::versions ? "ฟุตเทจสั้นกว่าความยาวต่อเวอร์ชัน" : "ฟุตเทจสั้นเกินกว่าจะแตกเป็นหลายคลิป";
}

std::optional<std::string> Check::note() const {
    if (ok())
        return std::nullopt;
    std::string lead = fromSpeech ? "เนื้อพูดในฟุตเทจราว" : "ฟุตเทจยาวราว";
    std::string length = EditRecipe::lengthLabel(roundHalfAway(minClipSeconds));
    std::string out = lead + " " + RedivFormat::duration(contentSeconds);
    if (mode == SplitMode::versions && fits <= 0)
        return out + " · สั้นกว่าความยาวต่อเวอร์ชัน " + length + " — ลดความยาวต่อคลิป";
    if (mode == SplitMode::topics && fits <= 1)
        return out + " · คลิปละอย่างน้อย " + length + " ได้ไม่ถึง 2 คลิป — ลดความยาวต่อคลิป หรือตัดเป็นคลิปเดียว";
    return out + " · คลิปละอย่างน้อย " + length + " ได้ราว " + std::to_string(fits) + " คลิป ไม่ถึง " +
           std::to_string(count);
}

} // namespace SplitFeasibility

namespace SplitVersions {

std::vector<std::string> played(const std::vector<VariantPick>& picks) {
    std::vector<std::string> keys;
    for (const VariantPick& pick : picks) {
        double start = pick.sourceStartMS / 1000.0;
        double end = pick.sourceEndMS / 1000.0;
        if (!std::isfinite(start) || !std::isfinite(end))
            continue;
        // The agent's ranges are outside input: a version counts at most
        // `playedLimit` buckets, so a wild range cannot run on for ever.
        double k = std::floor(2 * start);
        for (std::size_t step = 0; step <= playedLimit && keys.size() < playedLimit; ++step) {
            double centre = (k + 0.5) * 0.5;
            if (!(end > centre))
                break;
            if (centre >= start)
                keys.push_back(pick.clip + "#" + std::to_string(saturatingCast<std::int64_t>(k)));
            k += 1;
        }
    }
    return keys;
}

double orderSimilarity(const std::vector<VariantPick>& first, const std::vector<VariantPick>& second) {
    std::vector<std::string> a = played(first), b = played(second);
    if (a.empty() || b.empty())
        return 0;
    std::vector<std::size_t> row(b.size() + 1, 0), previous(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], row[j - 1]);
        std::swap(row, previous);
    }
    return static_cast<double>(previous[b.size()]) / static_cast<double>(std::max(a.size(), b.size()));
}

bool sameHook(const std::optional<VariantPick>& a, const std::optional<VariantPick>& b) {
    if (!a || !b || a->clip != b->clip)
        return false;
    double shorter = std::min(a->sourceEndMS - a->sourceStartMS, b->sourceEndMS - b->sourceStartMS);
    if (!(shorter > 0))
        return false;
    double overlap = std::min(a->sourceEndMS, b->sourceEndMS) - std::max(a->sourceStartMS, b->sourceStartMS);
    return overlap >= hookOverlap * shorter;
}

std::optional<std::string> same(const std::vector<VariantPick>& picks,
                                const std::vector<std::vector<VariantPick>>& kept) {
    auto first = [](const std::vector<VariantPick>& list) {
        return list.empty() ? std::nullopt : std::optional<VariantPick>(list.front());
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::string number = std::to_string(i + 1);
        if (sameHook(first(picks), first(kept[i])))
            return "ท่อนเปิดซ้ำกับเวอร์ชัน " + number;
        double similarity = orderSimilarity(picks, kept[i]);
        if (similarity >= orderSame)
            return "เก็บช่วงเดิมเรียงลำดับเดิมกับเวอร์ชัน " + number + " ถึง " +
                   std::to_string(static_cast<std::int64_t>(std::round(similarity * 100))) + " %";
    }
    return std::nullopt;
}

Filtered distinct(const std::vector<VariantWire>& proposals) {
    Filtered out;
    std::vector<std::vector<VariantPick>> keptPicks;
    for (const VariantWire& wire : proposals) {
        std::vector<VariantPick> picks;
        for (const VariantPick& pick : wire.model().picks) {
            if (pick.sourceEndMS > pick.sourceStartMS)
                picks.push_back(pick);
        }
        if (std::optional<std::string> reason = same(picks, keptPicks)) {
            out.dropped.emplace_back(wire.title, *reason);
            continue;
        }
        out.kept.push_back(wire);
        keptPicks.push_back(std::move(picks));
    }
    return out;
}

Filtered filter(const std::vector<VariantWire>& proposals, SplitMode mode) {
    if (mode == SplitMode::versions)
        return distinct(proposals);
    return Filtered{proposals, {}};
}

} // namespace SplitVersions

} // namespace rediv
