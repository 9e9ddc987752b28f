#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// Judges one file write of an agent: the real place the tool would write must
// lie inside one of the allowed folders. A pure function of the tool call, the
// folders, the path rules and a view of the file system.
namespace WriteGuard {

inline constexpr std::string_view flag = "--write-guard";

struct FS {
    std::function<bool(const std::string&)> exists; // links followed; a dangling link does not exist
    std::function<bool(const std::string&)> isLink; // the path itself is a symbolic link
    std::function<std::optional<std::string>(const std::string&)> resolve; // real path of an existing path

    // The real disk. `resolve` follows every link of the path, then a file
    // link recorded in the folder's link record, then every link again, so a
    // chain of links (or a file link under a folder link) is judged where the
    // write lands.
    static FS live();
};

struct Decision {
    bool allowed = false;
    std::string reason; // empty when allowed; "Dizezov: … - blocked" otherwise
};

Decision decide(std::string_view input, const std::vector<std::string>& allowed, bool windows, const FS& fs);

// The allowed folders of a hook's argument list: every argument after the flag.
std::vector<std::string> allowedFolders(const std::vector<std::string>& args);

} // namespace WriteGuard
} // namespace rediv
