#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/cut_edl.h"

namespace rediv {

// Captions made per source clip, re-timed through the cut onto its final
// timeline: only what the cut kept remains, overlaps are repaired and slivers
// dropped.
namespace CutCaptions {

struct Tok {
    std::string text;
    double start = 0; // seconds in the source clip
    double end = 0;
    friend bool operator==(const Tok&, const Tok&) = default;
};

struct Group {
    std::string text;
    double start = 0;
    double end = 0;
    std::optional<std::vector<Tok>> tokens;
    friend bool operator==(const Group&, const Group&) = default;
};

// The groups of a per-clip caption file (`groups`, else `captions`); none
// when the file is missing, unreadable or yields no group.
std::optional<std::vector<Group>> groups(const std::filesystem::path& file);
std::optional<std::vector<Group>> groupsFromBytes(std::string_view bytes);
bool isReadable(const std::filesystem::path& file);

// Writes the re-timed captions (seconds on the final timeline, token
// character offsets in user-perceived characters) and gives how many groups
// it wrote.
Result<std::size_t> remap(const std::vector<CutEDL::Segment>& segments,
                          const std::map<std::string, std::filesystem::path>& wordsByClip,
                          const std::filesystem::path& output);

} // namespace CutCaptions
} // namespace rediv
