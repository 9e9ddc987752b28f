#include <algorithm>
#include <cmath>
#include <limits>

#include "base/rediv_format.h"
#include "base/saturating.h"
#include "recipes/edit_recipe.h"

namespace rediv {
namespace {

using Int = std::int64_t;

// Stored targets and tolerances can be any 64-bit integer: sums saturate.
Int plus(Int a, Int b) {
    Int out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
    return out;
}

Int minus(Int a, Int b) {
    Int out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
    return out;
}

// printf's %02d.
std::string twoDigits(Int value) {
    std::string text = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

} // namespace

std::optional<Int> EditRecipe::targetCeilingSeconds() const {
    if (!targetSeconds)
        return std::nullopt;
    return plus(*targetSeconds, std::max<Int>(targetToleranceSeconds, 0));
}

std::optional<Int> EditRecipe::targetFloorSeconds() const {
    if (!targetSeconds)
        return std::nullopt;
    return std::max<Int>(5, minus(*targetSeconds, std::max<Int>(targetToleranceSeconds, 0)));
}

std::string EditRecipe::targetLabel() const { return targetSeconds ? lengthLabel(*targetSeconds) : "ไม่จำกัด"; }

std::string EditRecipe::targetRangeLabel() const {
    if (!targetSeconds)
        return "ไม่จำกัด";
    if (targetToleranceSeconds <= 0)
        return lengthLabel(*targetSeconds);
    Int lo = *targetFloorSeconds();
    Int hi = *targetCeilingSeconds();
    if (hi >= 60)
        return clockLabel(lo) + "–" + clockLabel(hi) + " นาที";
    return std::to_string(lo) + "–" + std::to_string(hi) + " วินาที";
}

std::string EditRecipe::lengthLabel(Int seconds) {
    if (seconds < 60)
        return std::to_string(seconds) + " วินาที";
    return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60) + " นาที";
}

std::string EditRecipe::clockLabel(Int seconds) { return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60); }

std::pair<EditRecipe, std::optional<std::string>> EditRecipe::fittedTarget(double footage) const {
    if (!targetSeconds || !std::isfinite(footage) || footage < 6 ||
        static_cast<double>(*targetSeconds) <= footageShare * footage)
        return {*this, std::nullopt};
    Int fitted = std::max<Int>(5, saturatingCast<Int>(std::floor(footageShare * footage)));
    Int room = std::max<Int>(0, minus(saturatingCast<Int>(std::floor(footage)), fitted));
    EditRecipe out = *this;
    out.targetSeconds = fitted;
    out.targetToleranceSeconds = std::min(targetToleranceSeconds, room);
    std::string note = "ตั้งความยาวไว้ " + lengthLabel(*targetSeconds) + " แต่คลิปที่ใช้รวมกันยาว " +
                       lengthLabel(saturatingRound<Int>(footage)) + " — รอบนี้ตัดราว " + lengthLabel(fitted);
    return {std::move(out), std::move(note)};
}

std::string EditRecipe::planLengthLine(double sourceSeconds) const {
    std::string line = "จากต้นทาง " + RedivFormat::duration(sourceSeconds);
    std::optional<Int> fitted = fittedTarget(sourceSeconds).first.targetSeconds;
    if (fitted && fitted != targetSeconds)
        line += " · ยาวกว่าคลิป รอบนี้ตัดราว " + lengthLabel(*fitted);
    return line;
}

std::string EditRecipe::sourceComparisonLine(double sourceSeconds) const {
    if (!(sourceSeconds > 0) || !targetSeconds)
        return "";
    std::optional<Int> fitted = fittedTarget(sourceSeconds).first.targetSeconds;
    if (fitted != targetSeconds)
        return "ต้นทางมี " + RedivFormat::duration(sourceSeconds) + " · รอบนี้ตัดราว " + lengthLabel(*fitted);
    Int percent = saturatingCast<Int>(static_cast<double>(*targetSeconds) / sourceSeconds * 100);
    return "จาก " + RedivFormat::duration(sourceSeconds) + " · ~" + std::to_string(percent) + "%";
}

EditRecipe EditRecipe::freshForNewProject() const {
    EditRecipe fresh;
    fresh.captions = captions;
    fresh.ai = ai;
    fresh.aspect = aspect;
    fresh.frameRate = frameRate;
    fresh.exportPresetID = exportPresetID;
    fresh.exportResolution = exportResolution;
    fresh.loudnessLUFS = loudnessLUFS;
    fresh.adWords = adWords;
    fresh.styleLookID = styleLookID;
    fresh.layoutID = layoutID;
    fresh.brollSpread = brollSpread;
    fresh.formTemplateID = formTemplateID;
    fresh.formTemplatesOff = formTemplatesOff;
    return fresh;
}

const RedivExportPreset& EditRecipe::exportPreset() const {
    for (const RedivExportPreset& preset : RedivExportPreset::all()) {
        if (preset.id == exportPresetID)
            return preset;
    }
    return RedivExportPreset::suggested(aspect);
}

const RedivExportPreset& EditRecipe::exportPreset(double canvasWidth, double canvasHeight) const {
    const RedivExportPreset& preset = exportPreset();
    double canvas = canvasWidth / std::max(canvasHeight, 1.0);
    double own = static_cast<double>(preset.renderSize.width) / std::max(static_cast<double>(preset.renderSize.height), 1.0);
    if (std::fabs(std::log(own / std::max(canvas, 0.0001))) < 0.02)
        return preset;
    RedivAspect best = RedivAspect::vertical;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (RedivAspect candidate : EnumCases<RedivAspect>::all) {
        double distance = std::fabs(std::log(frameAspect(candidate) / canvas));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return RedivExportPreset::suggested(best);
}

std::string EditRecipe::frameRateLabel() const {
    if (!frameRate)
        return "ตามต้นฉบับ";
    return std::to_string(saturatingCast<Int>(*frameRate)) + " fps";
}

void EditRecipe::applyLook(const EditRecipe& from) {
    targetSeconds = from.targetSeconds;
    targetToleranceSeconds = from.targetToleranceSeconds;
    hookFirst = from.hookFirst;
    captions = from.captions;
    useBroll = from.useBroll;
    music.enabled = from.music.enabled;
    music.duckDB = from.music.duckDB;
    loudnessLUFS = from.loudnessLUFS;
    voiceIsolation = from.voiceIsolation;
    contentFirst = from.contentFirst;
}

} // namespace rediv
