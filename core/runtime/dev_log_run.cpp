#define PCRE2_CODE_UNIT_WIDTH 8

#include "runtime/dev_log_run.h"
#include "platform/file_util.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pcre2.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/json_value.h"
#include "platform/atomic_file.h"
#include "runtime/dev_log.h"
#include "base/graphemes.h"
#include "platform/home_directory.h"
#include "base/utf8_repair.h"

namespace rediv {

namespace {

constexpr std::size_t kMaxPendingStderr = 256000;
constexpr std::size_t kMaxPromptPaths = 80;

std::size_t characters(std::string_view text) { return Graphemes::count(text); }

int openForWriting(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// "2026-12-17T08:35:01.123Z".
std::string isoUTC(std::chrono::system_clock::time_point time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(((millis % 1000) + 1000) % 1000));
    return text;
}

double rounded2(double value) { return std::round(value * 100.0) / 100.0; }

JSONValue optionalNumber(const std::optional<double>& value) {
    if (!value)
        return nullptr;
    return rounded2(*value);
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// FIXME: read the look through StyleLookStore's own record once the cut
// checks exist; until then the fields the summary shows are read directly.
std::optional<JSONValue> readLook(const std::filesystem::path& projectFolder) {
    FILE* file = std::fopen((projectFolder / "cut/look.json").c_str(), "rbe");
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    Result<JSONValue> parsed = parseJSON(content);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const JSONValue* id = parsed->find("id");
    const JSONValue* name = parsed->find("name");
    const JSONValue* source = parsed->find("source");
    const JSONValue* run = parsed->find("run");
    const JSONValue* turn = parsed->find("turn");
    const JSONValue* pinned = parsed->find("pinned");
    auto isInteger = [](const JSONValue* v) { return v && v->isNumber() && std::trunc(v->asNumber()) == v->asNumber(); };
    if (!id || !id->isString() || !name || !name->isString() || !source || !source->isString() || !isInteger(run) ||
        !isInteger(turn) || !pinned || !pinned->isArray())
        return std::nullopt;
    const std::string& kind = source->asString();
    if (kind != "user" && kind != "style" && kind != "auto")
        return std::nullopt;
    for (const JSONValue& entry : pinned->asArray())
        if (!entry.isString())
            return std::nullopt;
    JSONValue look = JSONValue::object();
    look["id"] = *id;
    look["name"] = *name;
    look["source"] = *source;
    look["run"] = *run;
    look["turn"] = *turn;
    look["pinned"] = *pinned;
    return look;
}

} // namespace

std::string DevLogRun::sanitize(std::string_view text) {
    std::string out;
    for (const std::string& cluster : Graphemes::split(text)) {
        int32_t offset = 0;
        UChar32 first = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(cluster.data()), offset, static_cast<int32_t>(cluster.size()), first);
        const bool keep = first == '-' || first == '_' || u_isalpha(first) || u_isdigit(first);
        out += keep ? cluster : "_";
    }
    return out;
}

std::filesystem::path DevLogRun::transcriptPath(const std::filesystem::path& cwd, std::string_view sessionID) {
    std::string flattened = cwd.string();
    for (char& c : flattened) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!keep)
            c = '-';
    }
    // Every byte of a non-ASCII character becomes "-" too: the agent names its
    // folders the same way.
    return homeDirectory().string() + "/.claude/projects/" + flattened + "/" + std::string(sessionID) + ".jsonl";
}

std::vector<std::string> DevLogRun::absolutePaths(std::string_view prompt, HostPlatform platform) {
    // Linux keeps users' files under /home as well.
    std::string pattern = platform == HostPlatform::windows ? "(?:[A-Za-z]:)?" : "";
    pattern += platform == HostPlatform::linux ? "/(?:Users|private|tmp|Volumes|home)/" : "/(?:Users|private|tmp|Volumes)/";
    pattern += R"([^\s"'`<>|,;)\]]+\.(?:json|mp4|mov|wav|m4a|txt|md|srt|ass|jpg|png))";
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error, &offset, nullptr);
    std::vector<std::string> found;
    if (!code)
        return found;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    PCRE2_SIZE start = 0;
    while (start <= prompt.size() && found.size() < kMaxPromptPaths) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(prompt.data()), prompt.size(), start, 0, match,
                                   nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE* at = pcre2_get_ovector_pointer(match);
        std::string path(prompt.substr(at[0], at[1] - at[0]));
        if (std::find(found.begin(), found.end(), path) == found.end())
            found.push_back(std::move(path));
        start = at[1] > at[0] ? at[1] : at[1] + 1;
    }
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return found;
}

DevLogRun::DevLogRun(std::filesystem::path folder, const Begin& request)
    : m_folder(std::move(folder)), m_task(request.task), m_project(request.project), m_sessionID(request.sessionID),
      m_resume(request.resume), m_startedAt(Clock::now()),
      m_promptPaths(absolutePaths(request.prompt, HostPlatforms::current())), m_cwd(request.cwd),
      m_queue(std::make_shared<SerialQueue>("th.dizezov.devlog.run")) {}

DevLogRun::~DevLogRun() {
    closeFd(m_events);
    closeFd(m_stderr);
    closeFd(m_timeline);
}

std::shared_ptr<DevLogRun> DevLogRun::begin(const Begin& request) {
    return begin(request, DevLog::enabled(), DevLog::directory());
}

std::shared_ptr<DevLogRun> DevLogRun::begin(const Begin& request, bool logEnabled,
                                            const std::filesystem::path& logDirectory) {
    if (!logEnabled)
        return nullptr;
    const std::filesystem::path runs = logDirectory / "runs";
    std::error_code ignored;
    std::filesystem::create_directories(runs, ignored);
    DevLog::prune(runs, "", DevLog::keepRuns - 1, true);

    const std::string base = DevLog::stamp(Clock::now()) + "-" + Graphemes::prefix(sanitize(request.task), 40) + "-" +
                             (request.project ? Graphemes::prefix(sanitize(*request.project), 40) : "no-project");
    std::filesystem::path folder;
    for (int attempt = 1;; ++attempt) {
        folder = runs / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        if (::mkdir(folder.c_str(), 0755) == 0)
            break;
        if (errno != EEXIST || attempt > 9999)
            return nullptr;
    }

    auto run = std::make_shared<DevLogRun>(folder, request);
    const std::size_t promptChars = characters(request.prompt);
    (void)writeFileAtomically(folder / "prompt.txt",
                              DevLog::redact("(รุ่นนี้ไม่เก็บข้อความคำสั่ง AI ลงดิสก์ · " + std::to_string(promptChars) +
                                             " ตัวอักษร)"));

    std::vector<std::string> shown;
    for (const std::string& argument : request.argv) {
        const std::size_t length = characters(argument);
        if (argument == request.prompt)
            shown.push_back("<prompt.txt>");
        else if (length >= 201)
            shown.push_back("<" + std::to_string(length) + " ตัวอักษร>");
        else
            shown.push_back(argument);
    }
    std::string pathHead;
    if (auto path = request.environment.find("PATH"); path != request.environment.end()) {
        int pieces = 0;
        std::size_t start = 0;
        const std::string& value = path->second;
        while (start <= value.size() && pieces < 8) {
            const std::size_t end = std::min(value.find(':', start), value.size());
            if (end > start) {
                pathHead += (pieces ? ":" : "") + value.substr(start, end - start);
                ++pieces;
            }
            start = end + 1;
        }
    }
    auto envOrDash = [&](const char* name) {
        auto found = request.environment.find(name);
        return found == request.environment.end() ? std::string("-") : found->second;
    };
    std::string extra;
    for (const std::string& arg : request.extraArgs)
        extra += (extra.empty() ? "" : " ") + arg;

    std::string args;
    args += "executable: " + request.executable + "\n";
    args += "argv: " + DevLog::commandLine(request.executable, shown) + "\n";
    args += "task: " + request.task + "\n";
    args += "project: " + request.project.value_or("-") + "\n";
    args += "model: " + request.model.value_or("(ค่าเริ่มของ CLI)") + "\n";
    args += "effort/extra args: " + (extra.empty() ? std::string("-") : extra) + "\n";
    args += "session: " + request.sessionID + " (" + (request.resume ? "--resume" : "--session-id") + ")\n";
    args += "timeout: " + std::to_string(request.timeoutSeconds) + " s\n";
    args += "cwd: " + request.cwd.string() + "\n";
    args += "PATH head: " + pathHead + "\n";
    args += "BASH_DEFAULT_TIMEOUT_MS: " + envOrDash("BASH_DEFAULT_TIMEOUT_MS") + "\n";
    args += "BASH_MAX_TIMEOUT_MS: " + envOrDash("BASH_MAX_TIMEOUT_MS") + "\n";
    args += "prompt chars: " + std::to_string(promptChars) + "\n";
    (void)writeFileAtomically(folder / "args.txt", DevLog::redact(args));

    run->m_events = openForWriting(folder / "events.ndjson");
    run->m_stderr = openForWriting(folder / "stderr.txt");

    DevLog::log(DevLog::Level::info, "claude", "เริ่มงาน AI " + request.task,
                std::string_view("project " + request.project.value_or("-") + " · model " +
                                 request.model.value_or("default") + " · " + extra + " · timeout " +
                                 std::to_string(request.timeoutSeconds) + " s · session " + request.sessionID +
                                 "\nrun folder " + folder.string()));
    return run;
}

void DevLogRun::event(std::string line) {
    m_queue->async([self = shared_from_this(), line = std::move(line)] {
        ++self->m_eventLines;
        if (self->m_events >= 0 && !self->m_finished)
            writeAllBytes(self->m_events, DevLog::redact(line) + "\n");
    });
}

void DevLogRun::stderr(std::string_view bytes) {
    m_queue->async([self = shared_from_this(), chunk = std::string(bytes)] {
        self->m_stderrBytes += static_cast<std::int64_t>(chunk.size());
        self->m_stderrPending += chunk;
        const std::size_t lastBreak = self->m_stderrPending.rfind('\n');
        if (lastBreak != std::string::npos) {
            self->writeStderr(std::string_view(self->m_stderrPending).substr(0, lastBreak + 1));
            self->m_stderrPending.erase(0, lastBreak + 1);
        } else if (self->m_stderrPending.size() > kMaxPendingStderr) {
            self->flushStderrPending();
        }
    });
}

void DevLogRun::writeStderr(std::string_view bytes) {
    if (m_stderr >= 0 && !m_finished)
        writeAllBytes(m_stderr, DevLog::redact(repairUTF8(bytes)));
}

void DevLogRun::flushStderrPending() {
    writeStderr(m_stderrPending);
    m_stderrPending.clear();
}

std::string DevLogRun::timelineLabel(const RedivRunEvent& event) {
    struct Labeler {
        std::string operator()(const RedivRunEvent::SessionStarted&) const { return "init"; }
        std::string operator()(const RedivRunEvent::AssistantText& e) const {
            return "text\t" + std::to_string(characters(e.text)) + " chars";
        }
        std::string operator()(const RedivRunEvent::ToolStarted& e) const {
            std::optional<std::string> stage = runStageLabel(e.detail);
            return "tool\t" + e.name + (stage ? "\t" + *stage : "");
        }
        std::string operator()(const RedivRunEvent::ToolFinished& e) const {
            return e.failure ? "tool-end\tfailed" : "tool-end";
        }
        std::string operator()(const RedivRunEvent::RateLimit&) const { return "rate-limit"; }
        std::string operator()(const RedivRunEvent::Finished& e) const {
            if (!e.result.durationMS)
                return "result";
            return "result\treported " + std::to_string(*e.result.durationMS) + " ms";
        }
        std::string operator()(const RedivRunEvent::Thinking&) const { return "thinking"; }
        std::string operator()(const RedivRunEvent::Ignored&) const { return ""; }
    };
    return std::visit(Labeler{}, event.value);
}

void DevLogRun::timeline(const RedivRunEvent& event) {
    std::string label = timelineLabel(event);
    if (label.empty())
        return;
    timelineAt(std::move(label), Clock::now());
}

void DevLogRun::timelineAt(std::string label, Clock::time_point at) {
    m_queue->async([self = shared_from_this(), label = std::move(label), at] {
        if (self->m_finished)
            return;
        const double t = std::chrono::duration<double>(at - self->m_startedAt).count();
        if (!self->m_firstEventAt)
            self->m_firstEventAt = t;
        if (label.starts_with("result") && !self->m_resultAt)
            self->m_resultAt = t;
        if (self->m_timeline < 0)
            self->m_timeline = openForWriting(self->m_folder / "timeline.tsv");
        if (self->m_timeline < 0)
            return;
        writeAllBytes(self->m_timeline, "+" + format("%07.1f", t) + "\t" + label + "\n");
    });
}

void DevLogRun::finish(std::optional<std::int32_t> exitStatus, bool timedOut, bool cancelled,
                       std::optional<std::string> error, std::optional<RedivRunResult> result,
                       bool stoppedAfterResult) {
    const Clock::time_point end = Clock::now();
    std::optional<double> firstEvent;
    auto self = shared_from_this();
    m_queue->sync([&] { firstEvent = self->m_firstEventAt; });

    std::string exitLabel = "exit";
    if (stoppedAfterResult)
        exitLabel += "\tstopped by the app after the result";
    else if (timedOut)
        exitLabel += "\ttimeout";
    else if (cancelled)
        exitLabel += "\tcancelled";
    timelineAt(exitLabel, end);

    m_queue->syncFor(
        [self, end, firstEvent, exitStatus, timedOut, cancelled, error, result, stoppedAfterResult] {
            if (self->m_finished)
                return;
            self->writeSummary(end, firstEvent, exitStatus, timedOut, cancelled, error, result, stoppedAfterResult);
        },
        std::chrono::seconds(3));
}

void DevLogRun::writeSummary(Clock::time_point end, std::optional<double> firstEvent,
                             std::optional<std::int32_t> exitStatus, bool timedOut, bool cancelled,
                             const std::optional<std::string>& error, const std::optional<RedivRunResult>& result,
                             bool stoppedAfterResult) {
    flushStderrPending();
    m_finished = true;
    closeFd(m_timeline);
    closeFd(m_events);
    closeFd(m_stderr);

    const std::string session = result && result->sessionID ? *result->sessionID : m_sessionID;
    const std::filesystem::path transcript = transcriptPath(m_cwd, session);
    const double duration = std::chrono::duration<double>(end - m_startedAt).count();

    JSONValue promptFiles = JSONValue::array();
    for (const std::string& path : m_promptPaths) {
        JSONValue record = JSONValue::object();
        record["path"] = path;
        struct stat info {};
        const bool exists = ::stat(path.c_str(), &info) == 0;
        record["exists"] = exists;
        if (exists) {
            record["size"] = static_cast<std::int64_t>(info.st_size);
            const auto modified = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
            record["modified"] = isoUTC(modified);
            record["written_this_run"] = modified >= m_startedAt - std::chrono::seconds(2);
        }
        promptFiles.push(std::move(record));
    }

    JSONValue summary = JSONValue::object();
    summary["task"] = m_task;
    summary["project"] = m_project ? JSONValue(*m_project) : JSONValue(nullptr);
    summary["session_id"] = m_sessionID;
    summary["resume"] = m_resume;
    summary["started_at"] = isoUTC(m_startedAt);
    summary["ended_at"] = isoUTC(end);
    summary["duration_s"] = rounded2(duration);
    summary["exit_status"] = exitStatus ? JSONValue(*exitStatus) : JSONValue(nullptr);
    summary["timed_out"] = timedOut;
    summary["cancelled"] = cancelled;
    summary["error"] = error ? JSONValue(*error) : JSONValue(nullptr);
    summary["events_lines"] = m_eventLines;
    summary["stderr_bytes"] = m_stderrBytes;
    summary["transcript_path"] = transcript.string();
    summary["transcript_exists"] = std::filesystem::is_regular_file(transcript);
    summary["prompt_files"] = std::move(promptFiles);
    if (result) {
        summary["session_id_reported"] = result->sessionID ? JSONValue(*result->sessionID) : JSONValue(nullptr);
        summary["cost_usd"] = result->costUSD ? JSONValue(*result->costUSD) : JSONValue(nullptr);
        summary["duration_ms_reported"] = result->durationMS ? JSONValue(*result->durationMS) : JSONValue(nullptr);
        summary["is_error"] = result->isError;
    }
    summary["first_event_s"] = optionalNumber(firstEvent);
    summary["result_s"] = optionalNumber(m_resultAt);
    summary["after_result_s"] =
        m_resultAt ? JSONValue(rounded2(std::max(0.0, duration - *m_resultAt))) : JSONValue(nullptr);
    summary["stopped_after_result"] = stoppedAfterResult;
    if (m_task == "cut") {
        std::filesystem::path project = m_cwd;
        for (const std::string& path : m_promptPaths)
            if (path.ends_with("/cut/edl.json")) {
                project = std::filesystem::path(path).parent_path().parent_path();
                break;
            }
        if (std::optional<JSONValue> look = readLook(project))
            summary["look"] = *look;
    }
    if (Result<std::string> text = writeJSON(summary, {.pretty = true}))
        (void)writeFileAtomically(m_folder / "summary.json", *text + "\n");

    const bool failed = error.has_value();
    const DevLog::Level level = failed ? (cancelled ? DevLog::Level::warn : DevLog::Level::error) : DevLog::Level::info;
    const std::string message = "งาน AI " + m_task + (failed ? " ไม่สำเร็จ" : " จบ");
    std::string detail = format("%.1f วิ", duration);
    detail += " · exit " + (exitStatus ? std::to_string(*exitStatus) : std::string("-"));
    if (timedOut)
        detail += " · timeout";
    if (cancelled)
        detail += " · ยกเลิก";
    if (result && result->costUSD)
        detail += format(" · $%.3f", *result->costUSD);
    detail += " · events " + std::to_string(m_eventLines);
    if (firstEvent)
        detail += format(" · เริ่มตอบ %.1f วิ", *firstEvent);
    if (m_resultAt) {
        detail += format(" · ได้ผล %.1f วิ", *m_resultAt);
        detail += format(" · หลังได้ผล %.1f วิ", std::max(0.0, duration - *m_resultAt));
    }
    if (stoppedAfterResult)
        detail += " · แอปปิดโปรแกรมให้";
    if (error)
        detail += "\n" + *error;
    detail += "\nrun folder " + m_folder.string() + "\ntranscript " + transcript.string();
    DevLog::log(level, "claude", message, std::string_view(detail));
}

} // namespace rediv
