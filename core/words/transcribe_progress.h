#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// Overall progress of a transcription run, weighted by each clip's length;
// the fraction handed out never goes down.
struct TranscribeProgress {
    std::vector<double> weights;
    double total = 0;
    double best = 0;

    // A length that is absent, not finite or not above 0 weighs the mean of
    // the usable ones (1 when there is none).
    explicit TranscribeProgress(const std::vector<std::optional<double>>& seconds);
    // `clip` is the 1-based position of the clip that starts now.
    double started(long long clip);
    // The whole percentage, rounded down, and "%".
    static std::string label(double fraction);
};

// The progress behind a lock, for callbacks on any thread.
class TranscribeMeter {
public:
    explicit TranscribeMeter(TranscribeProgress progress) : m_progress(std::move(progress)) {}
    double started(long long clip);

private:
    std::mutex m_lock;
    TranscribeProgress m_progress;
};

} // namespace rediv
