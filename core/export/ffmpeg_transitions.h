#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/transition_context.h"

namespace rediv {
struct TimelineSegment;
}

namespace rediv::FFmpegTransitions {

// dipWhite, zoomBlur, whipPan, glitch, pixelate, flashCut and lightLeak
// finish with a look over the whole composed frame.
bool hasFFmpegFullFramePass(TransitionKind kind);

// Whether the compiler has a builder for the kind yet.
bool isBuilt(TransitionKind kind);

// The lines of one transition (at least two frames); the last produces ctx.out.
// Only for built kinds.
std::vector<std::string> chains(const Ctx& ctx, bool fullFrameLater);

// The transition after `outgoing` for a caller that holds the segment: its
// kind and params over the window; the plain fade line when the window has
// fewer than two frames. An fps not above 0 counts as 30.
std::vector<std::string> join(const TimelineSegment& outgoing, double duration, double offset, int width, int height,
                              double fps, const std::string& a, const std::string& b, const std::string& out,
                              bool fullFrameLater);

// The whole-picture look of a transition, or none for a kind without one.
std::optional<std::vector<std::string>> fullFramePass(TransitionKind kind, const TransitionParams& params,
                                                      double lower, double upper, int width, int height, double fps,
                                                      const std::string& input, const std::string& output);

// The builders of fades and dips, and the cut at the window's middle.
std::vector<std::string> dissolve(const Ctx& ctx, const std::optional<std::string>& out = std::nullopt);
std::vector<std::string> dipBlack(const Ctx& ctx);
std::vector<std::string> dipWhite(const Ctx& ctx, bool plate);
std::string midpointCut(const Ctx& ctx, const std::string& out);

// The white amount of the dip-to-white plate at progress r.
double whitePlate(double r);

// Moves about the centre (zoom, punch, spin).
std::vector<std::string> zoom(const Ctx& ctx);
std::vector<std::string> zoomPunch(const Ctx& ctx);
std::vector<std::string> spin(const Ctx& ctx);

// Blurs and slides.
std::vector<std::string> blurDissolve(const Ctx& ctx);
std::vector<std::string> slidePush(const Ctx& ctx, const std::optional<std::string>& out = std::nullopt);
std::vector<std::string> slideBlur(const Ctx& ctx);
// How much of a picture shifted by (dx, dy) covers the pixel in registers 0 and 1.
std::string geqCover(double dx, double dy, double w, double h);

// Wipes, shape reveals, blinds and the halves family.
std::vector<std::string> wipe(const Ctx& ctx);
std::vector<std::string> mask(const Ctx& ctx);
std::string blindsLeaf(const Ctx& ctx, const Frame& frame);
std::vector<std::string> halves(const Ctx& ctx);
// One weighted sample of a picture moved by `move` (optionally only where it lands).
std::string geqTerm(const Affine& move, double weight, bool covered);

// Lens rings with a growing reveal; a cut under a tinted flash.
std::vector<std::string> ripple(const Ctx& ctx);
std::vector<std::string> flashBright(const Ctx& ctx);

// The outgoing card shrinks with a soft shadow; both pictures shake as one camera.
std::vector<std::string> zoomOut(const Ctx& ctx);
std::vector<std::string> cameraShake(const Ctx& ctx);
// Along one axis: (cell, coverage) of a centred picture of `scale` on 8-pixel cells, blurred.
std::vector<std::pair<long long, double>> zoomOutShadowProfile(double length, double scale, double shortSide);
// The profile as a piecewise-linear expression of a coordinate.
std::string ramps(const std::vector<std::pair<long long, double>>& profile, const std::string& x);

// The card flip, and the projective solve it uses (nothing when a pivot vanishes).
std::vector<std::string> flip(const Ctx& ctx);
std::optional<std::array<double, 9>> homography(const std::array<std::pair<double, double>, 4>& from,
                                                const std::array<std::pair<double, double>, 4>& to);

// A mix, then a look on the 4:4:4 copy (rgbSplit, filmBurn).
std::vector<std::string> mixThenLook(const Ctx& ctx);
// A sharp and a blurred copy of a picture mixed per plane and frame.
std::vector<std::string> withBlur(const Ctx& ctx, const std::string& input, const std::string& output, double sigma,
                                  const std::string& tag, const std::function<std::string(int, const Frame&)>& term);

// The post looks (zoom blur, whip blur, pixelate, glitch, light leak, flash):
// none for any other kind.
std::optional<std::vector<std::string>> post(const Ctx& ctx, const std::string& input, const std::string& output);

} // namespace rediv::FFmpegTransitions
