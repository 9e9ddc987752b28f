#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rediv {

// One source clip as the runs and the first timeline see it. Not stored in
// project.json, which keeps only the clip paths.
struct RedivClip {
    std::filesystem::path url;
    bool included = true;
    std::optional<double> durationS;
    std::optional<std::string> roleHint;
    std::optional<std::string> qualityHint;
    std::optional<std::string> summary;
    // A picture handle of the user interface; compared by identity.
    std::shared_ptr<const void> thumbnail;

    // The full path.
    std::string id() const { return url.string(); }
    // The file name without its extension.
    std::string name() const { return url.stem().string(); }
    // The quality hint mentions "false-start", "unclear", "noisy" or "bad" (any case).
    bool needsAttention() const;

    friend bool operator==(const RedivClip&, const RedivClip&) = default;
};

} // namespace rediv
