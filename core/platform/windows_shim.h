#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rediv::WindowsShim {

// What to start instead of an npm ".cmd" shim: Node.js with the shim's script.
struct Launch {
    std::string executable;
    std::vector<std::string> arguments;

    friend bool operator==(const Launch&, const Launch&) = default;
};

// Why a batch file is not started; `description()` is the user's text.
struct Failure {
    enum class Kind { notAShim, noNode };
    Kind kind = Kind::notAShim;
    std::string path; // the program path as the caller passed it

    std::string description() const;
    friend bool operator==(const Failure&, const Failure&) = default;
};

using ReadText = std::function<std::optional<std::string>(const std::string&)>;
using Exists = std::function<bool(const std::string&)>;
using FindNode = std::function<std::optional<std::string>()>;

// The services' defaults: the file read whole, any entry at the path, and
// "node" on the process's PATH.
std::optional<std::string> readFileText(const std::string& path);
bool pathExists(const std::string& path);
std::optional<std::string> findNodeOnPath();

// True when the path ends, in lower case, with ".cmd" or ".bat".
bool isBatch(std::string_view path);

// Resolves a batch program into a Node.js launch. Anything that is not an npm
// shim is refused: a batch file is never run through a command interpreter.
std::variant<Launch, Failure> launch(const std::string& program, const std::vector<std::string>& arguments,
                                     const ReadText& read = readFileText, const Exists& exists = pathExists,
                                     const FindNode& findNode = findNodeOnPath);

// The script file a shim runs, or nothing when the file is not an npm shim.
std::optional<std::string> script(const std::string& shim, const std::string& dir, const ReadText& read,
                                  const Exists& exists);

} // namespace rediv::WindowsShim
