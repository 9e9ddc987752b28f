#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host_platform.h"

namespace rediv {

// Makes and unpacks zip archives (templates, examples, skill packs, problem
// reports). A job is a plain value, `Command`, run synchronously by `run`.
// Paths travel in the command's environment, never inside program text.
namespace ZipTool {

struct Command {
    // Jobs this program does itself, with libarchive, instead of starting one.
    enum class InProcess { none, create, extract };

    std::string executable;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment; // added to the child's
    InProcess inProcess = InProcess::none;

    friend bool operator==(const Command&, const Command&) = default;
};

struct RunResult {
    int status = 0; // 0 success; 127 the program did not start
    std::string output;
};

// The Windows folder of an environment: "SystemRoot" in any letter case, else C:\Windows.
std::string systemRoot(const std::map<std::string, std::string>& environment);
std::string systemRoot();

// Packs `source` (a folder) into a new archive whose one top folder is named
// like the source; an archive already at `zip` is never replaced.
Command create(const std::filesystem::path& source, const std::filesystem::path& zip,
               HostPlatform platform = HostPlatforms::current(), const std::string& windowsFolder = systemRoot());
// Unpacks every entry below `folder`, names read as UTF-8.
Command extract(const std::filesystem::path& zip, const std::filesystem::path& folder,
                HostPlatform platform = HostPlatforms::current(), const std::string& windowsFolder = systemRoot());

Command powershell(const std::string& systemRootFolder, const std::string& script,
                   std::map<std::string, std::string> environment);

// Runs the job. In process: the archive is written to a temporary file beside
// the target and renamed on success; extraction refuses entries that would
// leave the folder (absolute names, ".."), links, devices and anything that
// would overwrite an existing file. A child gets the core's environment plus
// the command's variables, standard output and error in one pipe.
RunResult run(const Command& command);

} // namespace ZipTool

} // namespace rediv
