#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"

namespace rediv {

// Small inputs of the cut that other areas own in full; each is the least
// the cut needs until its area arrives.

// Whether a brief asks for music: it names music (Thai or English) and no
// refusal pattern matches.
namespace MusicRecipe {
bool briefAsksForMusic(std::string_view brief);
} // namespace MusicRecipe

// A target length the footage cannot fill is lowered to 90 % of it.
namespace EditRecipeFit {
struct Fitted {
    std::optional<long long> targetSeconds;
    long long toleranceSeconds = 0;
    std::optional<std::string> note; // Thai, only when the target changed
    friend bool operator==(const Fitted&, const Fitted&) = default;
};
// "45 วินาที", "1:30 นาที"
std::string lengthLabel(long long seconds);
Fitted fittedTarget(std::optional<long long> targetSeconds, long long toleranceSeconds, double footageSeconds);
} // namespace EditRecipeFit

// The kinds of b-roll a user allows, in their fixed order.
enum class BrollKind { own, still, prepared, stock, meme };
namespace BrollKinds {
inline constexpr BrollKind all[] = {BrollKind::own, BrollKind::still, BrollKind::prepared, BrollKind::stock,
                                    BrollKind::meme};
std::string_view rawValue(BrollKind kind);
std::optional<BrollKind> fromRaw(std::string_view raw);
// own, still, prepared, stock.
std::vector<BrollKind> defaults();
// The recipe's stored kinds in the fixed order (unknown names dropped, repeats
// once), or the defaults when it stores none.
std::vector<BrollKind> kindSet(const std::optional<std::vector<std::string>>& stored);
} // namespace BrollKinds

// One b-roll suggestion as the finder wrote it (snake_case keys); kept whole
// so it is written on unchanged.
struct BrollSuggestion {
    JSONValue raw;

    // "<source_clip>-<source_offset_ms>"
    std::string key() const;
    // `kind` when it names a kind; else own footage with an own clip, else stock.
    BrollKind kind() const;
    // In order, those whose key is not rejected and whose kind is allowed.
    static std::vector<BrollSuggestion> approved(const std::vector<BrollSuggestion>& suggestions,
                                                 const std::set<std::string>& rejected,
                                                 const std::vector<BrollKind>& kinds);
};

// The parts the app computes instead of the agent.
namespace CodeCompute {
enum class Flag {
    proxiesFile, beatSeconds, trimCheckedResearch, titleFixer, trimTitleRules, brollAnchors, effectCandidates,
    effectTiming, staticFill
};
using Flags = std::set<Flag>;
Flags defaults(); // proxiesFile, beatSeconds, titleFixer
Flags allNew();
Flags allOld();
// The process-wide switches; none in force means the defaults.
Flags current();
void setCurrent(std::optional<Flags> flags);
} // namespace CodeCompute

// The part of `analyze/context.json` the cut reads: its clips by name.
struct ContextPerClip {
    std::string name;
    friend bool operator==(const ContextPerClip&, const ContextPerClip&) = default;
};
struct RedivContext {
    std::vector<ContextPerClip> perClip;
    // None when the file is missing or does not decode (a `per_clip` list of
    // objects with a text `name`).
    static std::optional<RedivContext> decode(const JSONValue& value);
    static std::optional<RedivContext> load(const std::filesystem::path& file);
};

} // namespace rediv
