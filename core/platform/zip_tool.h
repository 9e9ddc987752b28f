#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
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

    // What an in-process extraction may write: each member name judged
    // beforehand with its declared size (each name once per listing), and
    // the cap on all bytes written. Without a list every name is judged by
    // the name rules alone.
    struct Judged {
        std::string name;
        std::uint64_t size = 0;
        bool special = false; // listed as a device, FIFO or socket
        friend bool operator==(const Judged&, const Judged&) = default;
    };
    std::optional<std::vector<Judged>> judged;
    std::uint64_t maxBytes = UINT64_MAX;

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
// the target and renamed on success. Extraction judges every name the reader
// yields again ("\" read as "/"; absolute names, drive letters, "..", NUL,
// empty or unjudged names refused), writes only below the folder through
// descriptors that never follow a link and never replace anything, caps each
// member at its declared size and the whole at `maxBytes`, turns a link member
// into a plain file holding its target text, refuses devices, FIFOs and
// sockets, and gives files 0644 (0755 when executable) and folders 0755. A child gets the core's environment plus
// the command's variables, standard output and error in one pipe.
RunResult run(const Command& command);

} // namespace ZipTool

} // namespace rediv
