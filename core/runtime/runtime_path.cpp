#include "runtime/runtime_path.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include "runtime/app_runtime.h"
#include "platform/home_directory.h"
#include "platform/windows_registry.h"

extern char** environ;

namespace rediv {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string> splitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string trimmed(std::string text, std::string_view chars) {
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(chars);
    return text.substr(first, last - first + 1);
}

// The value of the first variable whose name equals `name` ignoring case.
std::optional<std::string> valueIgnoringCase(const EnvironmentMap& env, std::string_view name) {
    const std::string wanted = lowered(std::string(name));
    for (const auto& [key, value] : env)
        if (lowered(key) == wanted)
            return value;
    return std::nullopt;
}

std::optional<std::string> cleanWindowsCandidate(const std::string& raw) {
    std::string text = trimmed(trimmed(raw, " \t"), "\"");
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() >= 3 && text[0] == '/' && text[2] == ':')
        text.erase(0, 1);
    std::replace(text.begin(), text.end(), '/', '\\');
    const bool absolute = text.starts_with("\\") || (text.size() >= 3 && isAsciiLetter(text[0]) && text[1] == ':' &&
                                                      (text[2] == '\\' || text[2] == '/'));
    if (text.empty() || !absolute)
        return std::nullopt;
    if (text.size() > 3 && text.back() == '\\')
        text.pop_back();
    return text;
}

std::optional<std::string> cleanUnixCandidate(const std::string& raw) {
    std::string text = trimmed(trimmed(raw, " \t"), "\"");
    if (!text.starts_with("/"))
        return std::nullopt;
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::filesystem::path currentRuntimeRoot(const std::filesystem::path& home) {
    return AppRuntime::resolve(currentEnvironment(), home, HostPlatforms::current()).root;
}

} // namespace

EnvironmentMap currentEnvironment() {
    EnvironmentMap env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        env.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return env;
}

namespace RuntimePath {

std::string childPATH() {
    const EnvironmentMap env = currentEnvironment();
    const std::filesystem::path home = homeDirectory();
    // The stored system PATH first (it holds tools installed after we
    // started), then the one we inherited.
    auto inherited = env.find("PATH");
    std::string base = WindowsRegistry::freshPATH().value_or("");
    if (inherited != env.end() && !inherited->second.empty())
        base += (base.empty() ? "" : ":") + inherited->second;
    return compose(base, home, currentRuntimeRoot(home), HostPlatforms::current(), env);
}

std::vector<std::string> runtimeDirectories(const std::filesystem::path& home,
                                            const std::filesystem::path& runtimeRoot, HostPlatform platform) {
    if (platform == HostPlatform::windows) {
        const std::string root = runtimeRoot.string();
        const std::string tools = root + "\\tools\\";
        return {root + "\\venv\\Scripts",
                tools + ffmpegFolder + "\\bin",
                tools + nodeFolder,
                tools + whisperFolder,
                root + "\\bin",
                root + "\\npm-global",
                root + "\\npm-global\\bin",
                home.string() + "\\.local\\bin"};
    }
    const std::filesystem::path tools = runtimeRoot / "tools";
    return {(runtimeRoot / "venv/bin").string(),
            (tools / ffmpegFolder / "bin").string(),
            (tools / nodeFolder / "bin").string(),
            (tools / whisperFolder).string(),
            (runtimeRoot / "bin").string(),
            (runtimeRoot / "npm-global/bin").string(),
            (home / ".local/bin").string()};
}

std::vector<std::string> windowsSystemDirectories(const std::string& home, const EnvironmentMap& env) {
    const std::string local = valueIgnoringCase(env, "LOCALAPPDATA").value_or(home + "\\AppData\\Local");
    const std::string roaming = valueIgnoringCase(env, "APPDATA").value_or(home + "\\AppData\\Roaming");
    const std::string programs = valueIgnoringCase(env, "ProgramFiles").value_or("C:\\Program Files");
    const std::string windows = valueIgnoringCase(env, "SystemRoot").value_or("C:\\Windows");
    return {local + "\\Microsoft\\WinGet\\Links",
            roaming + "\\npm",
            programs + "\\nodejs",
            programs + "\\Git\\cmd",
            local + "\\Microsoft\\WindowsApps",
            windows + "\\System32",
            windows,
            windows + "\\System32\\WindowsPowerShell\\v1.0"};
}

std::vector<std::string> unixSystemDirectories() {
    return {"/usr/local/bin", "/usr/bin", "/bin", "/usr/local/sbin", "/usr/sbin", "/sbin"};
}

std::string compose(const std::string& login, const std::filesystem::path& home,
                    const std::filesystem::path& runtimeRoot, HostPlatform platform, const EnvironmentMap& env) {
    const bool windows = platform == HostPlatform::windows;
    const char separator = windows ? ';' : ':';
    std::vector<std::string> candidates = runtimeDirectories(home, runtimeRoot, platform);
    for (std::string& part : splitNonEmpty(login, separator))
        candidates.push_back(std::move(part));
    for (std::string& folder : windows ? windowsSystemDirectories(home.string(), env) : unixSystemDirectories())
        candidates.push_back(std::move(folder));

    std::set<std::string> seen;
    std::string joined;
    for (const std::string& candidate : candidates) {
        std::optional<std::string> clean = windows ? cleanWindowsCandidate(candidate) : cleanUnixCandidate(candidate);
        if (!clean)
            continue;
        if (!seen.insert(windows ? lowered(*clean) : *clean).second)
            continue;
        if (!joined.empty())
            joined += separator;
        joined += *clean;
    }
    return joined;
}

std::vector<std::string> windowsCandidates(const std::string& name, const EnvironmentMap& env) {
    std::vector<std::string> extensions;
    for (const std::string& part :
         splitNonEmpty(valueIgnoringCase(env, "PATHEXT").value_or(".COM;.EXE;.BAT;.CMD"), ';')) {
        std::string extension = lowered(part);
        if (extension.starts_with("."))
            extensions.push_back(std::move(extension));
    }
    const std::string lowerName = lowered(name);
    for (const std::string& extension : extensions)
        if (lowerName.ends_with(extension))
            return {name};
    std::vector<std::string> names;
    for (const std::string& extension : extensions)
        names.push_back(name + extension);
    return names;
}

bool isRunnableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> which(const std::string& name, const std::optional<std::string>& path,
                                 HostPlatform platform, const EnvironmentMap& env, const FileTest& isFile) {
    const std::string searchPath = path ? *path : childPATH();
    if (platform != HostPlatform::windows) {
        for (const std::string& folder : splitNonEmpty(searchPath, ':')) {
            const std::string candidate = folder + "/" + name;
            if (isFile(candidate))
                return candidate;
        }
        return std::nullopt;
    }
    const std::string wanted = lowered(name) == "python3" ? "python" : name;
    const std::vector<std::string> names = windowsCandidates(wanted, env);
    const std::string lowerWanted = lowered(wanted);
    const bool isPython = lowerWanted == "python" || lowerWanted == "python3" || lowerWanted == "py";
    for (std::string folder : splitNonEmpty(searchPath, ';')) {
        if (folder.ends_with("\\"))
            folder.pop_back();
        if (isPython && lowered(folder).ends_with("\\microsoft\\windowsapps"))
            continue;
        for (const std::string& candidateName : names) {
            const std::string candidate = folder + "\\" + candidateName;
            if (isFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> which(const std::string& name) {
    return which(name, std::nullopt, HostPlatforms::current(), currentEnvironment());
}

} // namespace RuntimePath
} // namespace rediv
