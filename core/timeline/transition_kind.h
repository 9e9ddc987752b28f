#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// The 38 looks of a transition, in their fixed order (the order numbers them
// in tables and prompts). Written in JSON as the case name.
enum class TransitionKind {
    dissolve, dipBlack, dipWhite, slide, slideDown, slideUp, push, pushRight, wipeLeft, wipeRight,
    wipeUp, wipeDown, zoom, zoomPunch, spin, blurDissolve, zoomBlur, whipPan, circleWipe, diamondWipe,
    radialWipe, glitch, pixelate, flashCut, lightLeak, ripple, spinZoom, crossZoom, zoomOut, flashBright,
    slideBlur, cameraShake, flip, stretch, rgbSplit, filmBurn, swirl, blinds
};

inline constexpr std::size_t kTransitionKindCount = 38;

const std::array<TransitionKind, kTransitionKindCount>& allTransitionKinds();

std::string_view rawValue(TransitionKind kind);
// Exact, case-sensitive match of the 38 raw values.
std::optional<TransitionKind> transitionKindFromRaw(std::string_view raw);
// Thai display name, Thai one-line hint for agents, icon name.
std::string_view label(TransitionKind kind);
std::string_view hint(TransitionKind kind);
std::string_view symbol(TransitionKind kind);

// Classification flags (membership tests of the kind tables).
bool isWipe(TransitionKind kind);
bool movesIncoming(TransitionKind kind);
bool movesOutgoing(TransitionKind kind);
bool fadesOutgoing(TransitionKind kind);
bool stepsAtMidpoint(TransitionKind kind);
// The 12 kinds that draw their own picture: the last 12 of the order. Built
// once, on first use, and shared.
const std::set<TransitionKind>& ownPictureKinds();
bool ownsPicture(TransitionKind kind);
bool usesMidpointStep(TransitionKind kind);
bool solidIncoming(TransitionKind kind);
bool usesPixelMask(TransitionKind kind);
bool needsCompositor(TransitionKind kind);
bool dissolvesUnderPixels(TransitionKind kind);

// A per-window random seed: the start in whole milliseconds (halves away from
// zero, saturated), its low 32 bits times 0x9E3779B1 modulo 2^32.
std::uint32_t transitionSeed(double windowStart);

template <> struct JSONCoding<TransitionKind> {
    static std::string typeName() { return "TransitionKind"; }
    static Result<TransitionKind> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(TransitionKind kind) { return rawValue(kind); }
    static void write(JSONTextWriter& out, TransitionKind kind) { out.string(rawValue(kind)); }
    static std::string describe(TransitionKind kind) { return std::string(rawValue(kind)); }
};

} // namespace rediv
