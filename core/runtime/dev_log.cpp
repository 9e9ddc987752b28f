#include "runtime/dev_log.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "base/graphemes.h"
#include "runtime/dev_log_file.h"
#include "runtime/dev_tail.h"
#include "platform/home_directory.h"
#include "runtime/runtime_path.h"
#include "base/task_pool.h"
#include "runtime/user_defaults.h"

namespace rediv::DevLog {

namespace {

SerialQueue& queue() {
    static auto* serial = new SerialQueue("th.dizezov.devlog");
    return *serial;
}

std::mutex& projectLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::optional<std::string>& projectLabel() {
    static auto* label = new std::optional<std::string>();
    return *label;
}

std::vector<std::string> ownArguments() {
    std::vector<std::string> arguments;
    FILE* file = std::fopen("/proc/self/cmdline", "rbe");
    if (!file)
        return arguments;
    std::string current;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c != '\0') {
            current += static_cast<char>(c);
            continue;
        }
        arguments.push_back(std::move(current));
        current.clear();
    }
    std::fclose(file);
    return arguments;
}

std::tm localTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Every character outside this set makes a command-line part need quotes.
bool needsQuotes(std::string_view part) {
    static constexpr std::string_view special = " '\"$`\\()&;|<>*?[]{}#~";
    return part.empty() || part.find_first_of(special) != std::string_view::npos;
}

} // namespace

std::string_view levelText(Level level) {
    switch (level) {
    case Level::debug:
        return "DEBUG";
    case Level::info:
        return "INFO";
    case Level::warn:
        return "WARN";
    case Level::error:
        return "ERROR";
    case Level::fatal:
        return "FATAL";
    }
    return "INFO";
}

bool enabledFor(const std::optional<bool>& setting) { return setting.value_or(true); }

bool enabled() {
    static const bool decided = enabledFor(UserDefaults::standard().boolean(enabledDefaultsKey));
    return decided;
}

std::filesystem::path directory() {
    if (const char* dir = std::getenv("REDIV_DEVLOG_DIR"); dir && *dir)
        return dir;
    return homeDirectory() / "Library/Logs/Dizezov";
}

bool isHelperProcess(const std::vector<std::string>& arguments, const EnvironmentMap& environment,
                     HostPlatform platform) {
    if (auto found = environment.find(std::string(appCoreEnv)); found != environment.end() && found->second == "1")
        return false;
    if (platform == HostPlatform::windows)
        return true;
    return std::any_of(arguments.begin() + std::min<std::size_t>(1, arguments.size()), arguments.end(),
                       [](const std::string& argument) { return argument.starts_with("--mcp"); });
}

bool isHelperProcess() { return isHelperProcess(ownArguments(), currentEnvironment(), HostPlatforms::current()); }

std::string stamp(std::chrono::system_clock::time_point time) {
    const std::tm parts = localTime(time);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::string formatLine(std::chrono::system_clock::time_point time, Level level, std::string_view tag,
                       std::string_view message, std::optional<std::string_view> detail) {
    const std::tm parts = localTime(time);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));

    std::string line = clock;
    line += " [";
    line += levelText(level);
    line += "] [";
    line += tag;
    line += "] ";
    line += message;
    if (detail && !detail->empty()) {
        line += " | ";
        line += *detail;
    }
    const std::string clean = redact(line);
    std::string indented;
    indented.reserve(clean.size() + 16);
    for (char c : clean) {
        indented += c;
        if (c == '\n')
            indented += "    \xE2\x94\x82 "; // U+2502 under the first line
    }
    indented += '\n';
    return indented;
}

void log(Level level, std::string_view tag, std::string_view message, std::optional<std::string_view> detail) {
    if (!enabled())
        return;
    const auto now = std::chrono::system_clock::now();
    std::optional<std::string> detailCopy;
    if (detail)
        detailCopy.emplace(*detail);
    queue().async([now, level, tag = std::string(tag), message = std::string(message), detailCopy] {
        // Created on the queue, on first use, and kept for the life of the process.
        static DevLogFile* file = new DevLogFile(directory(), isHelperProcess());
        std::optional<std::string_view> detailView;
        if (detailCopy)
            detailView = *detailCopy;
        file->write(formatLine(now, level, tag, message, detailView));
    });
}

void drain() { queue().sync([] {}); }

std::string commandLine(std::string_view tool, const std::vector<std::string>& args) {
    std::string line;
    auto append = [&](std::string_view part) {
        if (!line.empty())
            line += ' ';
        if (!needsQuotes(part)) {
            line += part;
            return;
        }
        line += '\'';
        for (char c : part) {
            if (c == '\'')
                line += "'\\''";
            else
                line += c;
        }
        line += '\'';
    };
    append(tool);
    for (const std::string& arg : args)
        append(arg);

    // 4,000 characters as a reader counts them: a Thai consonant with its
    // vowel and tone marks is one.
    if (Graphemes::count(line) > 4000)
        return Graphemes::prefix(line, 4000) + " …(ตัด)";
    return line;
}

Entry processEntry(std::string_view tool, const std::vector<std::string>& args,
                   const std::optional<std::filesystem::path>& cwd, std::optional<std::int32_t> status,
                   double seconds, const DevTail* tail, std::optional<std::string_view> note) {
    char time[64];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    std::string detail = "exit " + (status ? std::to_string(*status) : std::string("-")) + " · " + time + " วิ";
    if (cwd)
        detail += " · cwd " + cwd->string();
    if (note)
        detail += " · " + std::string(*note);
    detail += "\n$ " + commandLine(tool, args);

    if (status && *status == 0)
        return {Level::info, std::string(tool) + " สำเร็จ", detail};
    if (tail) {
        // The header names 40 lines whatever the tail keeps.
        const std::string text = tail->text();
        if (!text.empty())
            detail += "\n--- stderr (ท้าย 40 บรรทัด) ---\n" + text;
    }
    return {Level::error, std::string(tool) + " ล้มเหลว", detail};
}

void process(std::string_view tag, std::string_view tool, const std::vector<std::string>& args,
             const std::optional<std::filesystem::path>& cwd, std::optional<std::int32_t> status, double seconds,
             const DevTail* tail, std::optional<std::string_view> note) {
    if (!enabled())
        return;
    const Entry entry = processEntry(tool, args, cwd, status, seconds, tail, note);
    log(entry.level, tag, entry.message, std::string_view(entry.detail));
}

std::optional<std::string> project() {
    std::lock_guard guard(projectLock());
    return projectLabel();
}

void setProject(std::optional<std::string> label) {
    std::lock_guard guard(projectLock());
    projectLabel() = std::move(label);
}

void prune(const std::filesystem::path& dir, std::string_view suffix, int keep, bool directories) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        return;
    std::vector<std::filesystem::path> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError) && !kindError;
        if (isFolder != directories)
            continue;
        const std::string name = it->path().filename().string();
        if (!suffix.empty() && !name.ends_with(suffix))
            continue;
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    const std::size_t keepCount = static_cast<std::size_t>(std::max(keep, 0));
    if (entries.size() <= keepCount)
        return;
    for (std::size_t i = 0; i < entries.size() - keepCount; ++i) {
        std::error_code ignored;
        if (directories)
            std::filesystem::remove_all(entries[i], ignored);
        else
            std::filesystem::remove(entries[i], ignored);
    }
}

} // namespace rediv::DevLog
