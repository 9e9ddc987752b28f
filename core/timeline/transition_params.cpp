#include "timeline/transition_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/saturating.h"

namespace rediv {

namespace {

using D = TransitionDirection;
using G = TransitionGroup;

// Which knobs a kind takes.
enum Knob : unsigned { kIntensity = 1, kEasing = 2, kBlur = 4 };

struct KindFacts {
    G group;
    double seconds;
    unsigned knobs;
};

// One row per kind, in declaration order.
constexpr KindFacts kFacts[kTransitionKindCount] = {
    {G::basic, 0.5, kEasing},                         // dissolve
    {G::basic, 0.8, 0},                               // dipBlack
    {G::basic, 0.8, 0},                               // dipWhite
    {G::motion, 0.5, kEasing},                        // slide
    {G::motion, 0.5, kEasing},                        // slideDown
    {G::motion, 0.5, kEasing},                        // slideUp
    {G::motion, 0.5, kEasing},                        // push
    {G::motion, 0.5, kEasing},                        // pushRight
    {G::shape, 0.5, kEasing},                         // wipeLeft
    {G::shape, 0.5, kEasing},                         // wipeRight
    {G::shape, 0.5, kEasing},                         // wipeUp
    {G::shape, 0.5, kEasing},                         // wipeDown
    {G::zoomSpin, 0.5, kIntensity | kEasing},         // zoom
    {G::zoomSpin, 0.5, kIntensity | kEasing},         // zoomPunch
    {G::zoomSpin, 0.5, kIntensity | kEasing},         // spin
    {G::basic, 0.5, kIntensity | kEasing},            // blurDissolve
    {G::zoomSpin, 0.5, kIntensity | kEasing},         // zoomBlur
    {G::motion, 0.5, kIntensity | kEasing},           // whipPan
    {G::shape, 0.5, kEasing},                         // circleWipe
    {G::shape, 0.5, kEasing},                         // diamondWipe
    {G::shape, 0.5, kEasing},                         // radialWipe
    {G::glitch, 0.4, kIntensity},                     // glitch
    {G::glitch, 0.4, kIntensity},                     // pixelate
    {G::light, 0.4, kIntensity},                      // flashCut
    {G::light, 0.8, kIntensity | kEasing},            // lightLeak
    {G::glitch, 0.5, kIntensity | kEasing},           // ripple
    {G::zoomSpin, 0.5, kIntensity | kEasing | kBlur}, // spinZoom
    {G::zoomSpin, 0.5, kIntensity | kEasing | kBlur}, // crossZoom
    {G::zoomSpin, 0.5, kIntensity | kEasing | kBlur}, // zoomOut
    {G::light, 0.6, kIntensity | kEasing},            // flashBright
    {G::motion, 0.5, kIntensity | kEasing | kBlur},   // slideBlur
    {G::glitch, 0.4, kIntensity | kEasing | kBlur},   // cameraShake
    {G::motion, 0.6, kEasing | kBlur},                // flip
    {G::motion, 0.5, kIntensity | kEasing | kBlur},   // stretch
    {G::glitch, 0.5, kIntensity | kEasing},           // rgbSplit
    {G::light, 0.8, kIntensity | kEasing},            // filmBurn
    {G::zoomSpin, 0.6, kIntensity | kEasing | kBlur}, // swirl
    {G::shape, 0.6, kIntensity | kEasing},            // blinds
};

const KindFacts& facts(TransitionKind kind) { return kFacts[static_cast<std::size_t>(kind)]; }

struct GroupRow {
    std::string_view raw;
    std::string_view label;
};

constexpr GroupRow kGroups[] = {
    {"basic", "พื้นฐาน"},    {"motion", "เคลื่อนที่"},    {"zoomSpin", "ซูม-หมุน"},
    {"light", "แสง-แฟลช"}, {"glitch", "กลิตช์-สไตล์"}, {"shape", "รูปทรง"},
};

bool neverEased(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::dipBlack:
    case TransitionKind::dipWhite:
    case TransitionKind::glitch:
    case TransitionKind::pixelate:
    case TransitionKind::flashCut: return true;
    default: return false;
    }
}

double clampedUnit(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

double stored(const TransitionParams& params, std::string_view key, double fallback) {
    const auto found = params.find(std::string(key));
    return found == params.end() ? fallback : found->second;
}

std::string fixed2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

template <typename Value, typename Name>
std::string joined(const std::vector<Value>& values, std::string_view separator, Name name) {
    std::string text;
    for (const Value& value : values) {
        if (!text.empty())
            text += separator;
        text += name(value);
    }
    return text;
}

// The pieces of the brief and of the summary: each knob that differs from
// its default, in the order easing, direction, tint, intensity.
struct Departures {
    std::optional<TransitionEasing> easing;
    std::optional<TransitionDirection> direction;
    std::optional<TransitionTint> tint;
    std::optional<double> intensity;
};

Departures departures(TransitionKind kind, const TransitionParams& params) {
    Departures found;
    if (const TransitionEasing how = easing(kind, params); how != TransitionEasing::automatic)
        found.easing = how;
    const std::vector<TransitionDirection> offered = directions(kind);
    if (const auto dir = direction(kind, params); !offered.empty() && dir && *dir != offered.front())
        found.direction = dir;
    if (const TransitionTint colour = tint(kind, params);
        kind == TransitionKind::flashBright && colour != TransitionTint::white)
        found.tint = colour;
    if (const auto value = params.find(std::string(TransitionParam::intensity));
        usesIntensity(kind) && value != params.end() && value->second < 0.999)
        found.intensity = intensity(params);
    return found;
}

} // namespace

std::string_view rawValue(TransitionGroup group) { return kGroups[static_cast<std::size_t>(group)].raw; }
std::string_view label(TransitionGroup group) { return kGroups[static_cast<std::size_t>(group)].label; }

std::optional<TransitionGroup> transitionGroupFromRaw(std::string_view raw) {
    for (TransitionGroup group : allTransitionGroups) {
        if (rawValue(group) == raw)
            return group;
    }
    return std::nullopt;
}

std::vector<TransitionKind> kinds(TransitionGroup group) {
    std::vector<TransitionKind> found;
    for (TransitionKind kind : allTransitionKinds()) {
        if (facts(kind).group == group)
            found.push_back(kind);
    }
    return found;
}

TransitionGroup group(TransitionKind kind) { return facts(kind).group; }
double defaultSeconds(TransitionKind kind) { return facts(kind).seconds; }
bool usesIntensity(TransitionKind kind) { return (facts(kind).knobs & kIntensity) != 0; }
bool supportsEasing(TransitionKind kind) { return (facts(kind).knobs & kEasing) != 0; }
bool usesBlur(TransitionKind kind) { return (facts(kind).knobs & kBlur) != 0; }

std::vector<TransitionDirection> directions(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::spin:
    case TransitionKind::spinZoom:
    case TransitionKind::swirl: return {D::clockwise, D::counterClockwise};
    case TransitionKind::flip:
    case TransitionKind::slideBlur: return {D::left, D::right, D::up, D::down};
    case TransitionKind::stretch:
    case TransitionKind::rgbSplit:
    case TransitionKind::blinds: return {D::left, D::up};
    default: return {};
    }
}

std::vector<std::pair<TransitionDirection, TransitionKind>> siblings(TransitionKind kind) {
    using K = TransitionKind;
    switch (kind) {
    case K::slide:
    case K::slideDown:
    case K::slideUp: return {{D::left, K::slide}, {D::down, K::slideDown}, {D::up, K::slideUp}};
    case K::push:
    case K::pushRight: return {{D::left, K::push}, {D::right, K::pushRight}};
    case K::wipeLeft:
    case K::wipeRight:
    case K::wipeUp:
    case K::wipeDown:
        return {{D::left, K::wipeLeft}, {D::right, K::wipeRight}, {D::up, K::wipeUp}, {D::down, K::wipeDown}};
    default: return {};
    }
}

std::vector<TransitionTint> tints(TransitionKind kind) {
    if (kind == TransitionKind::flashBright)
        return {allTransitionTints.begin(), allTransitionTints.end()};
    return {};
}

std::optional<long long> wholeParam(const TransitionParams& params, std::string_view key) {
    const auto found = params.find(std::string(key));
    if (found == params.end())
        return std::nullopt;
    const double whole = std::trunc(found->second);
    // Not finite or beyond the 64-bit range: no code.
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18)
        return std::nullopt;
    return saturatingCast<long long>(whole);
}

double intensity(const TransitionParams& params) { return clampedUnit(stored(params, TransitionParam::intensity, 1.0)); }
double blur(const TransitionParams& params) { return clampedUnit(stored(params, TransitionParam::blur, 0.7)); }

TransitionEasing easing(TransitionKind kind, const TransitionParams& params) {
    if (neverEased(kind))
        return TransitionEasing::automatic;
    const std::optional<long long> code = wholeParam(params, TransitionParam::easing);
    return code ? transitionEasing(*code).value_or(TransitionEasing::automatic) : TransitionEasing::automatic;
}

std::optional<TransitionDirection> direction(TransitionKind kind, const TransitionParams& params) {
    for (const auto& [dir, sibling] : siblings(kind)) {
        if (sibling == kind)
            return dir;
    }
    const std::vector<TransitionDirection> offered = directions(kind);
    if (offered.empty())
        return std::nullopt;
    if (const std::optional<long long> code = wholeParam(params, TransitionParam::direction)) {
        const std::optional<TransitionDirection> chosen = transitionDirection(*code);
        if (chosen && std::find(offered.begin(), offered.end(), *chosen) != offered.end())
            return chosen;
    }
    return offered.front();
}

TransitionTint tint(TransitionKind kind, const TransitionParams& params) {
    const std::optional<long long> code = wholeParam(params, TransitionParam::tint);
    const std::optional<TransitionTint> chosen = code ? transitionTint(*code) : std::nullopt;
    const std::vector<TransitionTint> offered = tints(kind);
    if (chosen && std::find(offered.begin(), offered.end(), *chosen) != offered.end())
        return *chosen;
    return TransitionTint::white;
}

bool TransitionTiming::isEased(TransitionKind kind, const TransitionParams& params) {
    return easing(kind, params) != TransitionEasing::automatic;
}

double TransitionTiming::value(double t, TransitionKind kind, const TransitionParams& params,
                               const std::function<double(double)>& fallback) {
    const TransitionEasing how = easing(kind, params);
    if (how == TransitionEasing::automatic)
        return fallback(t);
    return curve(how, t);
}

std::string aiKnobs(TransitionKind kind) {
    std::vector<std::string> pieces;
    if (const auto offered = directions(kind); !offered.empty())
        pieces.push_back("direction: " + joined(offered, "|", [](D d) { return std::string(aiName(d)); }));
    if (const auto offered = tints(kind); !offered.empty())
        pieces.push_back("tint: " + joined(offered, "|", [](TransitionTint t) { return std::string(aiName(t)); }));
    return joined(pieces, " · ", [](const std::string& piece) { return piece; });
}

std::string paramBrief(TransitionKind kind, const TransitionParams& params) {
    const Departures found = departures(kind, params);
    std::vector<std::string> pieces;
    if (found.easing)
        pieces.push_back("easing=" + std::string(aiName(*found.easing)));
    if (found.direction)
        pieces.push_back("direction=" + std::string(aiName(*found.direction)));
    if (found.tint)
        pieces.push_back("tint=" + std::string(aiName(*found.tint)));
    if (found.intensity)
        pieces.push_back("intensity=" + fixed2(*found.intensity));
    return joined(pieces, " ", [](const std::string& piece) { return piece; });
}

std::string paramSummary(TransitionKind kind, const TransitionParams& params) {
    const Departures found = departures(kind, params);
    std::vector<std::string> pieces;
    if (found.easing)
        pieces.emplace_back(label(*found.easing));
    if (found.direction)
        pieces.emplace_back(label(*found.direction));
    if (found.tint)
        pieces.emplace_back(label(*found.tint));
    if (found.intensity)
        pieces.push_back("แรง " + std::to_string(saturatingRound<long long>(*found.intensity * 100)) + "%");
    return joined(pieces, " · ", [](const std::string& piece) { return piece; });
}

} // namespace rediv
