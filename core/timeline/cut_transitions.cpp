#include "timeline/cut_transitions.h"

#include <algorithm>
#include <array>

namespace rediv::CutTransitions {
namespace {

using K = TransitionKind;

constexpr std::array kMoving{K::slide,      K::slideDown,   K::slideUp,    K::push,      K::pushRight,
                             K::wipeLeft,   K::wipeRight,   K::wipeUp,     K::wipeDown,  K::zoom,
                             K::zoomPunch,  K::spin,        K::zoomBlur,   K::whipPan,   K::circleWipe,
                             K::diamondWipe, K::radialWipe, K::spinZoom,   K::crossZoom, K::zoomOut,
                             K::slideBlur,  K::flip,        K::stretch,    K::swirl,     K::blinds};
constexpr std::array kFlash{K::flashCut, K::flashBright, K::lightLeak, K::filmBurn};
constexpr std::array kHit{K::glitch, K::rgbSplit, K::pixelate, K::cameraShake, K::dipBlack};

template <typename Set> bool holds(const Set& set, TransitionKind kind) {
    return std::find(set.begin(), set.end(), kind) != set.end();
}

} // namespace

Family family(TransitionKind kind) {
    if (holds(kMoving, kind))
        return Family::moving;
    if (holds(kFlash, kind))
        return Family::flash;
    if (holds(kHit, kind))
        return Family::hit;
    return Family::other;
}

std::optional<TransitionKind> closest(TransitionKind wanted, const std::vector<TransitionKind>& allowed) {
    if (allowed.empty())
        return std::nullopt;
    const Family wantedFamily = family(wanted);
    for (TransitionKind kind : allowed) {
        if (family(kind) == wantedFamily)
            return kind;
    }
    return allowed.front();
}

} // namespace rediv::CutTransitions
