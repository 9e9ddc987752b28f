#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rediv {

// The five phases of an AI cut run as the progress bar shows them.
enum class CutRunStep { prepare = 0, ai = 1, captions = 2, sound = 3, open = 4 };

namespace CutRunSteps {
inline constexpr CutRunStep all[] = {CutRunStep::prepare, CutRunStep::ai, CutRunStep::captions, CutRunStep::sound,
                                     CutRunStep::open};
// None outside 0 … 4.
std::optional<CutRunStep> fromRaw(int raw);
} // namespace CutRunSteps

// What is left of a run: the seconds, whether the current step ran past its
// estimate, and whether it is the last step.
struct RunRemaining {
    double seconds = 0;
    bool stepOverrun = false;
    bool lastStep = false;
    friend bool operator==(const RunRemaining&, const RunRemaining&) = default;
};

// Seconds per phase, indexed by the phase's number.
struct CutEstimate {
    std::vector<double> stepSeconds;

    CutEstimate() = default;
    explicit CutEstimate(std::vector<double> seconds) : stepSeconds(std::move(seconds)) {}
    // From the footage, the planned length (capped at the footage), the number
    // of clips and whether the export renders at the source's full size.
    static CutEstimate of(double sourceSeconds, double outputSeconds, long long clips, bool fullResolution);

    double total() const;
    // `stepProgress` (0 … 1) is trusted from 5 % on and after 3 s in the step.
    RunRemaining remaining(CutRunStep step, double stepElapsed, std::optional<double> stepProgress) const;

    friend bool operator==(const CutEstimate&, const CutEstimate&) = default;
};

namespace RedivFormat {
// "ผ่านไป m:ss" with what is left: near the end, about how long, or that the
// step overran.
std::string elapsedAndRemaining(double elapsed, const RunRemaining& remaining);
} // namespace RedivFormat

} // namespace rediv
