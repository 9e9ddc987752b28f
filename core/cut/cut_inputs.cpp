#include "cut/cut_inputs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "looks/title_repeats.h"
#include "platform/file_util.h"
#include "base/saturating.h"

namespace rediv {
namespace {

constexpr std::string_view kKindNames[] = {"own", "still", "prepared", "stock", "meme"};

std::mutex& flagsLock() {
    static std::mutex lock;
    return lock;
}

std::optional<CodeCompute::Flags>& flagsInForce() {
    static std::optional<CodeCompute::Flags> flags;
    return flags;
}

} // namespace

bool MusicRecipe::briefAsksForMusic(std::string_view brief) { return rediv::briefAsksForMusic(brief); }

std::string EditRecipeFit::lengthLabel(long long seconds) {
    if (seconds < 60)
        return std::to_string(seconds) + " วินาที";
    return fmt::format("{}:{:02d} นาที", seconds / 60, seconds % 60);
}

EditRecipeFit::Fitted EditRecipeFit::fittedTarget(std::optional<long long> targetSeconds, long long toleranceSeconds,
                                                  double footageSeconds) {
    Fitted same{targetSeconds, toleranceSeconds, std::nullopt};
    const double f = footageSeconds;
    if (!targetSeconds || !std::isfinite(f) || f < 6 || static_cast<double>(*targetSeconds) <= 0.9 * f)
        return same;
    const long long t = std::max(5LL, saturatingCast<long long>(std::floor(0.9 * f)));
    const long long tolerance =
        std::min(toleranceSeconds, std::max(0LL, saturatingCast<long long>(std::floor(f)) - t));
    const long long r = saturatingRound<long long>(f);
    return {t, tolerance,
            "ตั้งความยาวไว้ " + lengthLabel(*targetSeconds) + " แต่คลิปที่ใช้รวมกันยาว " + lengthLabel(r) +
                " — รอบนี้ตัดราว " + lengthLabel(t)};
}

std::string_view BrollKinds::rawValue(BrollKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<BrollKind> BrollKinds::fromRaw(std::string_view raw) {
    for (BrollKind kind : all)
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

std::vector<BrollKind> BrollKinds::defaults() {
    return {BrollKind::own, BrollKind::still, BrollKind::prepared, BrollKind::stock};
}

std::vector<BrollKind> BrollKinds::kindSet(const std::optional<std::vector<std::string>>& stored) {
    if (!stored)
        return defaults();
    std::vector<BrollKind> kinds;
    for (BrollKind kind : all)
        if (std::find(stored->begin(), stored->end(), rawValue(kind)) != stored->end())
            kinds.push_back(kind);
    return kinds;
}

std::string BrollSuggestion::key() const {
    std::string clip;
    if (const JSONValue* value = raw.find("source_clip"); value && value->isString())
        clip = value->asString();
    std::string offset = "0";
    if (const JSONValue* value = raw.find("source_offset_ms"); value && value->isNumber())
        offset = std::to_string(saturatingCast<long long>(value->asNumber()));
    return clip + "-" + offset;
}

BrollKind BrollSuggestion::kind() const {
    if (const JSONValue* value = raw.find("kind"); value && value->isString())
        if (auto named = BrollKinds::fromRaw(value->asString()))
            return *named;
    const JSONValue* own = raw.find("own_clip");
    return own && own->isString() && !own->asString().empty() ? BrollKind::own : BrollKind::stock;
}

std::vector<BrollSuggestion> BrollSuggestion::approved(const std::vector<BrollSuggestion>& suggestions,
                                                       const std::set<std::string>& rejected,
                                                       const std::vector<BrollKind>& kinds) {
    std::vector<BrollSuggestion> kept;
    for (const BrollSuggestion& suggestion : suggestions) {
        if (rejected.contains(suggestion.key()))
            continue;
        if (std::find(kinds.begin(), kinds.end(), suggestion.kind()) == kinds.end())
            continue;
        kept.push_back(suggestion);
    }
    return kept;
}

CodeCompute::Flags CodeCompute::defaults() { return {Flag::proxiesFile, Flag::beatSeconds, Flag::titleFixer}; }

CodeCompute::Flags CodeCompute::allNew() {
    return {Flag::proxiesFile,   Flag::beatSeconds,  Flag::trimCheckedResearch,
            Flag::titleFixer,    Flag::trimTitleRules, Flag::brollAnchors,
            Flag::effectCandidates, Flag::effectTiming, Flag::staticFill};
}

CodeCompute::Flags CodeCompute::allOld() { return {}; }

CodeCompute::Flags CodeCompute::current() {
    std::lock_guard guard(flagsLock());
    return flagsInForce().value_or(defaults());
}

void CodeCompute::setCurrent(std::optional<Flags> flags) {
    std::lock_guard guard(flagsLock());
    flagsInForce() = std::move(flags);
}

std::optional<RedivContext> RedivContext::decode(const JSONValue& value) {
    const JSONValue* list = value.find("per_clip");
    if (!list || !list->isArray())
        return std::nullopt;
    RedivContext context;
    for (const JSONValue& entry : list->asArray()) {
        const JSONValue* name = entry.find("name");
        if (!name || !name->isString())
            return std::nullopt;
        context.perClip.push_back({name->asString()});
    }
    return context;
}

std::optional<RedivContext> RedivContext::load(const std::filesystem::path& file) {
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> parsed = parseJSON(*bytes);
    if (!parsed)
        return std::nullopt;
    return decode(*parsed);
}

} // namespace rediv
