#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/result.h"
#include "words/stt_settings.h"
#include "words/word_fix.h"

namespace rediv {

class ScriptRunner;

// Speech to text on the user's machine: the app's transcribe_local.py drives
// whisper-cli with a ggml model and writes a word-level Thai transcript.
namespace LocalSTT {

struct Availability {
    bool ready = true;
    std::string reason; // the Thai reason when not ready

    static Availability readyNow() { return {}; }
    static Availability missing(std::string reason) { return {false, std::move(reason)}; }
    friend bool operator==(const Availability&, const Availability&) = default;
};

struct ClipFailure {
    std::filesystem::path clip;
    std::string why;
    friend bool operator==(const ClipFailure&, const ClipFailure&) = default;
};

struct Outcome {
    std::vector<std::filesystem::path> done; // the source clips, in input order
    std::vector<ClipFailure> failed;
};

// The script, then whisper-cli, then a model; the first missing one answers.
Availability availability(const std::filesystem::path& kitRoot);
// whisper-cli on the children's search path (the app's tool folders first).
std::optional<std::string> whisperCLI();
std::optional<std::filesystem::path> model();
std::optional<std::vector<std::string>> scriptCommand(const std::filesystem::path& kitRoot);
bool skipsCloud(bool localFirst, const Availability& availability);
// Clips whose transcript is unreadable, not an object or has no words.
std::vector<std::filesystem::path> missing(const std::vector<std::filesystem::path>& clips,
                                           const std::filesystem::path& transcriptsDir);
// Clips whose transcript says "provider": "whisper-local".
long long localCount(const std::vector<std::filesystem::path>& clips, const std::filesystem::path& transcriptsDir);
std::vector<std::string> speedArguments(bool fast);
// Windows: max(600, audio × 20); elsewhere max(180, audio × 3); whole seconds.
long long timeoutSeconds(double audioSeconds, bool windows);
std::vector<std::string> secondPassLog(const std::filesystem::path& transcript);
// "<base name>.json" and ".<base name>.local-partial.json" in the folder.
std::filesystem::path transcriptPath(const std::filesystem::path& clip, const std::filesystem::path& folder);
std::filesystem::path partialPath(const std::filesystem::path& clip, const std::filesystem::path& folder);

struct Request {
    std::vector<std::filesystem::path> clips;
    std::filesystem::path into;
    std::filesystem::path kitRoot;
    std::map<std::filesystem::path, double> durations;
    std::optional<bool> fast;                    // none: `fastEnabled()`
    std::optional<std::vector<WordFix>> wordFixes; // none: the merged fixes of the user's sets
    // Before each clip: 1-based position, count, the clip's file name.
    std::function<void(int, int, const std::string&)> onClip;
};

// One clip after another. Fails only when cancelled (through `stop` or the
// runner); every other failure is one clip's entry in `failed`.
Result<Outcome> transcribe(const Request& request, ScriptRunner& runner, std::stop_token stop = {});

} // namespace LocalSTT
} // namespace rediv
