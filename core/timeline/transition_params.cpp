#include "timeline/transition_params.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rediv {

namespace {

constexpr double kPi = 3.14159265358979323846;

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

std::vector<TransitionDirection> allowed(TransitionKind kind) {
    using D = TransitionDirection;
    switch (kind) {
    case TransitionKind::spin:
    case TransitionKind::spinZoom:
    case TransitionKind::swirl: return {D::clockwise, D::counterClockwise};
    case TransitionKind::flip:
    case TransitionKind::slideBlur: return {D::left, D::right, D::up, D::down};
    case TransitionKind::stretch:
    case TransitionKind::rgbSplit:
    case TransitionKind::blinds: return {D::left, D::up};
    case TransitionKind::wipeLeft: return {D::left};
    case TransitionKind::wipeRight: return {D::right};
    case TransitionKind::wipeUp: return {D::up};
    case TransitionKind::wipeDown: return {D::down};
    case TransitionKind::slide: return {D::left};
    case TransitionKind::slideDown: return {D::down};
    case TransitionKind::slideUp: return {D::up};
    case TransitionKind::push: return {D::left};
    case TransitionKind::pushRight: return {D::right};
    default: return {};
    }
}

} // namespace

std::optional<long long> wholeParam(const TransitionParams& params, const std::string& key) {
    const auto found = params.find(key);
    if (found == params.end())
        return std::nullopt;
    const double v = std::trunc(found->second);
    if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18)
        return std::nullopt;
    return static_cast<long long>(v);
}

double curve(TransitionEasing easing, double x) {
    x = std::clamp(std::isnan(x) ? 0.0 : x, 0.0, 1.0);
    switch (easing) {
    case TransitionEasing::smooth: return 0.5 - 0.5 * std::cos(kPi * x);
    case TransitionEasing::snappy: return x >= 1 ? 1.0 : (1 - std::pow(2.0, -10 * x)) / 0.9990234375;
    case TransitionEasing::bounce: return 1 + 2.70158 * std::pow(x - 1, 3) + 1.70158 * std::pow(x - 1, 2);
    case TransitionEasing::linear: return x;
    case TransitionEasing::automatic:
    case TransitionEasing::easeInOut: return x < 0.5 ? 4 * x * x * x : 1 - 0.5 * std::pow(2 - 2 * x, 3);
    }
    return x;
}

TransitionEasing easing(TransitionKind kind, const TransitionParams& params) {
    if (neverEased(kind))
        return TransitionEasing::automatic;
    const auto value = wholeParam(params, "easing");
    if (!value || *value < 0 || *value > 5)
        return TransitionEasing::automatic;
    return static_cast<TransitionEasing>(*value);
}

bool isEased(TransitionKind kind, const TransitionParams& params) {
    if (neverEased(kind))
        return false;
    const auto value = wholeParam(params, "easing");
    return value && *value >= 1 && *value <= 5;
}

bool isHorizontal(TransitionDirection direction) {
    return direction == TransitionDirection::left || direction == TransitionDirection::right;
}

std::optional<TransitionDirection> direction(TransitionKind kind, const TransitionParams& params) {
    const std::vector<TransitionDirection> options = allowed(kind);
    if (options.empty())
        return std::nullopt;
    if (const auto value = wholeParam(params, "direction"))
        for (TransitionDirection d : options)
            if (static_cast<long long>(d) == *value)
                return d;
    return options.front();
}

TransitionTint tint(TransitionKind kind, const TransitionParams& params) {
    if (kind != TransitionKind::flashBright)
        return TransitionTint::white;
    const auto value = wholeParam(params, "tint");
    if (!value || *value < 0 || *value > 2)
        return TransitionTint::white;
    return static_cast<TransitionTint>(*value);
}

} // namespace rediv
