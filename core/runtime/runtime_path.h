#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_platform.h"
#include "platform/process_spec.h"

namespace rediv {

// The search path every child gets, and program lookup on a search path. The
// app's own tool folders come first, so its tools win over the user's of the
// same name; then the PATH the core inherited; then the usual system folders.
// The Windows rules are kept as pure functions of their inputs.
namespace RuntimePath {

// The search path for children of this core.
std::string childPATH();

// A base search path with the runtime folders before it and the system
// folders after it, cleaned (trimmed, unquoted, absolute only, no trailing
// separator) and without duplicates (ignoring case on Windows).
std::string compose(const std::string& login, const std::filesystem::path& home,
                    const std::filesystem::path& runtimeRoot, HostPlatform platform, const EnvironmentMap& env);

// The app's own tool folders, in search order.
std::vector<std::string> runtimeDirectories(const std::filesystem::path& home,
                                            const std::filesystem::path& runtimeRoot, HostPlatform platform);
std::vector<std::string> windowsSystemDirectories(const std::string& home, const EnvironmentMap& env);
// Folders searched after the inherited PATH off Windows.
std::vector<std::string> unixSystemDirectories();

// A file exists there and it is not a folder.
bool isRunnableFile(const std::string& path);

using FileTest = std::function<bool(const std::string&)>;
// The full path of `name` on `path` (default: childPATH()), or none.
std::optional<std::string> which(const std::string& name, const std::optional<std::string>& path,
                                 HostPlatform platform, const EnvironmentMap& env,
                                 const FileTest& isFile = isRunnableFile);
std::optional<std::string> which(const std::string& name);
// File names to try for `name` under Windows' PATHEXT rules.
std::vector<std::string> windowsCandidates(const std::string& name, const EnvironmentMap& env);

// The tool folders of the portable tools, under the runtime root's "tools".
inline constexpr const char* ffmpegFolder = "ffmpeg-8.1.2";
inline constexpr const char* nodeFolder = "node-22.23.1";
inline constexpr const char* whisperFolder = "whisper-1.9.5";

} // namespace RuntimePath

// The core's own environment as a map (read at the time of the call).
EnvironmentMap currentEnvironment();

} // namespace rediv
