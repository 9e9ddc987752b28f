#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "timeline/transition_params.h"

namespace rediv::FFmpegTransitions {

// One output frame of a transition window.
struct Frame {
    double t = 0;           // output time
    double tb = 0;          // time in the incoming clip's stream (0 at the first frame)
    double raw = 0;         // progress, 0…1
    std::int64_t f30 = 0;   // index on a 30-per-second grid from the window's start
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frames of a window: empty when duration or fps is not above 0, at most 100 000.
std::vector<Frame> frames(double offset, double duration, double fps);

// A 2-D affine map (x, y) → (a·x + c·y + tx, b·x + d·y + ty), luma pixels.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // A singular map inverts to one that sends every pixel far outside.
    Affine inverse() const;
    bool isIdentity() const;
    // Scale by m about (cx, cy).
    static Affine scale(double m, double cx, double cy);
};

// The context of one transition.
struct Ctx {
    TransitionKind kind = TransitionKind::dissolve;
    TransitionParams params;
    int W = 0;
    int H = 0;
    double fps = 30;
    double offset = 0;
    double duration = 0;
    std::vector<Frame> frames;
    std::string a;
    std::string b;
    std::string out;

    // Intensity factor: 1 without "intensity", 0.35 below 0 or NaN, else 0.35 + 0.65·min(v, 1).
    double k() const;
    // "blur", 0.7 when absent, clamped to 0…1 (NaN counts as 0).
    double blur() const;
    std::vector<double> times() const;
    std::vector<double> bTimes() const;
    std::vector<double> raws() const;
};

// The number form of expressions: "%.6f", non-finite as "0.000000", "-0.000000"
// as "0.000000", negatives in parentheses.
std::string n(double value);
// "%.6f" with "-0.000000" written "0.000000" (weights).
std::string w6(double value);
// "A", "B", "A+B", "p(X,Y)" and "0" unchanged; any other E as "(E)+0.5".
std::string rounded(const std::string& expression);
// A balanced split over runs of equal consecutive values.
std::string tree(const std::string& variable, const std::vector<double>& times,
                 const std::vector<std::string>& values);

using PlaneTerm = std::function<std::string(int plane, const Frame& frame)>;
// Per-plane custom xfade expression over "(1-P)" from a term per plane and frame.
std::string perFrame(const Ctx& ctx, const PlaneTerm& term);

// "[a][b]xfade=transition=fade:…[out]".
std::string fadeLine(const std::string& a, const std::string& b, double duration, double offset,
                     const std::string& out);
// "[A][B]xfade=transition=custom:expr='…':…[out]" with the context's duration and offset.
std::string customLine(const Ctx& ctx, const std::string& A, const std::string& B, const std::string& expression,
                       const std::string& out);

// Register stores of the mapped pixel centre (registers 2 and 3).
std::string geqMap(const Affine& map);
inline constexpr const char* kInside = "(gte(ld(2),0)*lt(ld(2),W/SW)*gte(ld(3),0)*lt(ld(3),H/SH))";
inline constexpr const char* kSample = "p(ld(2)*SW-0.5,ld(3)*SH-0.5)";
inline constexpr const char* kPixelPrefix = "st(0,(X+0.5)/SW);st(1,(Y+0.5)/SH);";

struct GeqSide {
    std::vector<double> times;
    double lo = 0;
    double hi = 0;
};
// The outgoing (or composed) side: frame times and the enable window of half a frame around them.
GeqSide outgoingSide(const Ctx& ctx);
// The incoming side: its own times, from −1.
GeqSide incomingSide(const Ctx& ctx);
// One geq pass line; terms[plane][frame].
std::string geqPass(const std::string& input, const std::string& output, const std::string& prefix,
                    const GeqSide& side, const std::vector<std::vector<std::string>>& terms);
// Two-sided frame: geq passes on a and b into out_ga / out_gb and "A+B".
std::vector<std::string> twoSided(const Ctx& ctx, const std::string& prefix,
                                  const std::vector<std::vector<std::string>>& termsA,
                                  const std::vector<std::vector<std::string>>& termsB);

} // namespace rediv::FFmpegTransitions
