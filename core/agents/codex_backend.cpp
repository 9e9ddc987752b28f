#include "agents/codex_backend.h"

#include <charconv>
#include <chrono>
#include <set>

#include "agents/agent_setup.h"
#include "agents/codex_event_parser.h"
#include "platform/environment_map.h"
#include "platform/home_directory.h"
#include "runtime/dev_log.h"
#include "runtime/dev_log_run.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv {

namespace fs = std::filesystem;

namespace CodexVersion {

namespace {
std::mutex g_lock;
std::map<std::string, std::pair<std::optional<fs::file_time_type>, std::optional<Found>>> g_cache;
} // namespace

std::optional<Found> parse(std::string_view output) {
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find_first_of(" \n", at);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view token = output.substr(at, end - at);
        at = end + 1;
        if (token.empty())
            continue;
        const std::string_view core = token.substr(0, token.find('-'));
        std::vector<std::int64_t> numbers;
        std::size_t parts = 0;
        std::size_t from = 0;
        while (from <= core.size()) {
            std::size_t dot = core.find('.', from);
            if (dot == std::string_view::npos)
                dot = core.size();
            std::string_view part = core.substr(from, dot - from);
            from = dot + 1;
            if (part.empty())
                continue;
            ++parts;
            std::string_view digits = part.starts_with('+') ? part.substr(1) : part;
            std::int64_t value = 0;
            auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (ec == std::errc() && stop == digits.data() + digits.size() && !digits.empty())
                numbers.push_back(value);
        }
        if (parts >= 3 && numbers.size() >= 3)
            return Found{numbers[0], numbers[1], numbers[2], std::string(token)};
    }
    return std::nullopt;
}

bool isSupported(const Found& found) {
    return std::tie(found.major, found.minor, found.patch) >= std::make_tuple(std::int64_t(0), std::int64_t(166),
                                                                               std::int64_t(0));
}

std::optional<Found> of(const std::string& executable) {
    std::error_code ec;
    std::optional<fs::file_time_type> time;
    const fs::path real = fs::canonical(executable, ec);
    if (!ec) {
        fs::file_time_type t = fs::last_write_time(real, ec);
        if (!ec)
            time = t;
    }
    {
        std::lock_guard guard(g_lock);
        auto found = g_cache.find(executable);
        if (found != g_cache.end() && found->second.first == time)
            return found->second.second;
    }
    ProcessSpec spec(executable, {"--version"});
    spec.timeout = 15;
    ProcessRunner::Outcome outcome = ProcessRunner::runSync(spec);
    std::optional<Found> answer;
    if (outcome && outcome->succeeded())
        answer = parse(outcome->stdout);
    std::lock_guard guard(g_lock);
    g_cache[executable] = {time, answer};
    return answer;
}

} // namespace CodexVersion

namespace {

// Codex leaves empty stubs of its own folders in the folders it may write;
// those that are new and empty after the run go again.
const std::vector<std::string> kStubNames = {".agents", ".aws", ".codex", ".git"};

std::set<std::string> presentStubs(const std::vector<std::string>& roots) {
    std::set<std::string> present;
    for (const std::string& root : roots)
        for (const std::string& name : kStubNames) {
            std::error_code ec;
            if (fs::exists(fs::symlink_status(fs::path(root) / name, ec)))
                present.insert(root + "/" + name);
        }
    return present;
}

void removeNewStubs(const std::vector<std::string>& roots, const std::set<std::string>& before) {
    for (const std::string& stub : presentStubs(roots)) {
        if (before.count(stub))
            continue;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(stub, ec);
        if (fs::is_directory(status) && fs::is_empty(stub, ec))
            fs::remove(stub, ec);
    }
}

} // namespace

CodexBackend::CodexBackend()
    : m_resolver([] { return resolveExecutable(homeDirectory(), processEnvironment()); }) {}

CodexBackend::CodexBackend(Resolver resolver) : m_resolver(std::move(resolver)) {}

AgentCapabilities CodexBackend::capabilities() const {
    return {false, false, {}, {"minimal", "low", "medium", "high", "xhigh"}, {"AGENTS.md", ".agents/skills"}};
}

std::vector<fs::path> CodexBackend::candidatePaths(const fs::path& home, const EnvironmentMap& environment) {
    const AppRuntime runtime = AppRuntime::resolve(environment, home, HostPlatform::linux);
    return {AgentSetup::npmCommand("codex", runtime.root / "npm-global", HostPlatform::linux),
            AgentSetup::npmCommand("codex", home / ".npm-global", HostPlatform::linux)};
}

std::optional<fs::path> CodexBackend::resolveExecutable(const fs::path& home, const EnvironmentMap& environment) {
    for (const fs::path& candidate : candidatePaths(home, environment))
        if (RuntimePath::isRunnableFile(candidate.string()))
            return candidate;
    auto path = environment.find("PATH");
    std::optional<std::string> found =
        RuntimePath::which("codex", path != environment.end() ? std::optional<std::string>(path->second) : std::nullopt,
                           HostPlatform::linux, environment);
    if (found && ProcessRunner::isAbsolutePath(*found, false) && RuntimePath::isRunnableFile(*found))
        return fs::path(*found);
    return std::nullopt;
}

std::vector<std::string> CodexBackend::arguments(const AgentRunRequest& request,
                                                 const std::optional<fs::path>& runFolder) {
    std::vector<std::string> args{"exec", "--json", "--cd", (runFolder ? *runFolder : request.cwd).string(),
                                  "--skip-git-repo-check"};
    AgentExecutionPolicy policy = request.effectivePolicy();
    if (runFolder)
        policy.runFolder = runFolder;
    const std::vector<std::string> fence = policy.codexArguments();
    args.insert(args.end(), fence.begin(), fence.end());
    if (request.model && !request.model->empty())
        args.insert(args.end(), {"-m", *request.model});
    if (request.effort && !request.effort->empty() && *request.effort != "auto")
        args.insert(args.end(), {"-c", "model_reasoning_effort=\"" + *request.effort + "\""});
    args.push_back("-");
    return args;
}

AgentRunOutcome CodexBackend::run(const AgentRunRequest& request, const EventSink& onEvent, std::stop_token stop) {
    using E = AgentBackendError;
    const AgentBackendID agent = AgentBackendID::codex;
    const std::optional<fs::path> executable = m_resolver();
    if (!executable) {
        DevLog::log(DevLog::Level::error, "codex", "หา codex ไม่เจอ (" + request.logTask + ")");
        return E{E::NotInstalled{agent}};
    }
    if (std::optional<CodexVersion::Found> version = CodexVersion::of(executable->string());
        version && !CodexVersion::isSupported(*version)) {
        DevLog::log(DevLog::Level::error, "codex", "codex เก่าเกินไป", executable->string() + " " + version->text);
        return E{E::TooOld{agent, version->text, std::string(CodexVersion::minimumText)}};
    }
    if (stop.stop_requested())
        return E{E::Cancelled{}};
    const AgentExecutionPolicy policy = request.effectivePolicy();
    policy.prepareAgentCache();

    Result<AgentRunFolder> folder = request.makeRunFolder();
    if (!folder)
        return E{E::ProcessFailed{agent, -1, "สร้างโฟลเดอร์ทำงานของ Codex ไม่ได้: " + folder.error().message}};
    const std::string prompt = folder->rewrite(request.composedPrompt(), request.cwd);
    const std::vector<std::string> args = arguments(request, folder->url);

    const std::string childPath = RuntimePath::childPATH();
    EnvironmentMap environment = processEnvironment();
    ProcessRunner::setPATH(childPath, environment, HostPlatforms::current());
    const EnvironmentMap overrides = policy.environmentOverrides();
    for (const auto& [key, value] : overrides)
        environment[key] = value;

    std::vector<std::string> extraDirs;
    for (const fs::path& dir : request.extraWritableDirs)
        extraDirs.push_back(dir.string());
    DevLogRun::Begin begin{request.logTask, DevLog::project(), request.composedPrompt(), args, executable->string(),
                           request.sessionID.value_or(""), request.resume, request.model, extraDirs,
                           request.timeoutSeconds, request.cwd, environment};
    std::shared_ptr<DevLogRun> record = DevLogRun::begin(begin);

    auto handle = std::make_shared<ProcessHandle>();
    const std::uint64_t key = m_active.add(handle);
    CodexEventParser::Stream stream;
    std::mutex streamLock;

    ProcessSpec spec(executable->string(), args, folder->url);
    spec.environment = environment;
    spec.extraEnvironment = overrides;
    spec.path = childPath;
    spec.stdin = ProcessSpec::Stdin::writer([prompt](StdinWriter& writer) { writer.write(prompt); });
    spec.timeout = std::max(1, request.timeoutSeconds);
    spec.stdoutCap = 0;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string& line) {
        if (record)
            record->event(line);
        std::lock_guard guard(streamLock);
        for (const RedivRunEvent& event : stream.feed(line)) {
            if (record)
                record->timeline(event);
            if (onEvent)
                onEvent(event);
        }
    };
    callbacks.onStderrData = [&](std::string_view chunk) {
        if (record && !chunk.empty())
            record->stderr(chunk);
    };

    const std::vector<std::string> roots = policy.writableRootPaths();
    const std::set<std::string> stubsBefore = presentStubs(roots);
    const auto started = std::chrono::steady_clock::now();
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, handle, callbacks, stop);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    removeNewStubs(roots, stubsBefore);
    m_active.remove(key);
    folder->remove();

    std::lock_guard guard(streamLock);
    auto fail = [&](AgentBackendError error) -> AgentRunOutcome {
        if (record)
            record->finish(outcome && outcome->launched ? std::optional<std::int32_t>(outcome->exitCode) : std::nullopt,
                           outcome && outcome->timedOut, outcome && outcome->wasCancelled, error.errorDescription(),
                           std::nullopt, false);
        return error;
    };
    if (!outcome)
        return fail(E{E::ProcessFailed{agent, -1, outcome.error().message}});
    if (outcome->timedOut && !outcome->wasCancelled)
        return fail(E{E::TimedOut{request.timeoutSeconds}});
    if (outcome->wasCancelled)
        return fail(E{E::Cancelled{}});
    if (stream.turnFailed)
        return fail(E{E::TurnFailed{agent, stream.lastError.value_or("turn failed")}});
    if (outcome->exitCode != 0) {
        std::string text = outcome->stderr;
        if (stream.lastError && text.find(*stream.lastError) == std::string::npos)
            text += (text.empty() ? "" : "\n") + *stream.lastError;
        return fail(E{E::ProcessFailed{agent, outcome->exitCode, text}});
    }
    AgentRunResult result;
    result.backend = agent;
    result.result.durationMS = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    result.usage = stream.usage;
    result.finalMessage = stream.lastMessage;
    result.reportedEnd = stream.turnCompleted;
    if (record)
        record->finish(0, false, false, std::nullopt, result.result, false);
    return result;
}

void CodexBackend::cancel() {
    for (const std::shared_ptr<ProcessHandle>& handle : m_active.snapshot())
        handle->cancel();
}

namespace CodexRules {

std::string systemNote(const std::optional<fs::path>& cwd, const AgentExecutionPolicy* policy) {
    const std::string q = "\"";
    std::string note =
        "You are running headless inside Dizezov (a video editor) through `codex exec`, in a sandbox: you can write "
        "only in the project folder the task names and your scratch working directory, there is no network, and no "
        "AI provider key is available. There is no human watching this turn and no second turn. House rules:\n"
        "- Never delete anything: no `rm`, `rmdir`, `git clean`, `git reset --hard`, `git checkout -- .`, and no "
        "overwriting a file the task did not ask you to write. Scratch files stay where they are (the project's "
        "work/ folder is meant for them); to drop a downloaded file from a result, leave it out of the JSON you "
        "write.\n"
        "- The working directory is a fresh per-run folder: its AGENTS.md, CLAUDE.md and .agents hold the kit's "
        "rules and the skills this task needs, read-only. Write only in the project folder the task names (and "
        "scratch output in the working directory). Never touch ~/.codex, ~/.claude, ~/.do40 or any .env file.\n"
        "- No sudo, no `git push`, no installing packages (pip/npm/brew) — the kit's tools are already installed.\n"
        "- Never spend money: never pass `--confirm-cost` to any script, and never run paid AI generation "
        "(gen_asset.py, gen_from_image.py, gen_openai_image.py, gen_music.py, tts.py, vazuvoice/voice.py) — the "
        "scripts refuse it in this run anyway. To suggest one, write it to the project's `paid-requests.json` as "
        "the task says; the app shows the user the price and the user decides.\n"
        "- If the task says a tool is not allowed (for example " + q + "ห้ามใช้ Bash" + q +
        " / read-only), you must not use         your shell for that task either, even though you have one.\n"
        "- Kit instructions: AGENTS.md (it is CLAUDE.md) holds the kit's rules. " + q + "skill `X`" + q +
        " in the task means: read `.agents/skills/X/SKILL.md` and follow it exactly — scripts are called by the "
        "paths it gives.\n"
        "- Tool names in the task were written for Claude Code: " + q + "Read" + q +
        " an image = open/view the image file yourself (look at it, do not guess from its name); " + q + "Write" +
        q + " a file = create it with your own file tools; " + q + "Bash" + q + " = your shell.\n"
        "- Run every command in the foreground and wait for it; do not background jobs or poll with sleep loops.";
    if (policy != nullptr) {
        const std::vector<std::string> roots = policy->writableRootPaths();
        if (!roots.empty()) {
            std::string list;
            for (const std::string& root : roots)
                list += (list.empty() ? "" : ", ") + q + root + q;
            note += "\n- Writable besides the working directory: " + list + ".";
        }
    }
    const std::vector<std::string> commands = MachineRules::deniedCommands(cwd);
    if (!commands.empty()) {
        std::string list;
        for (const std::string& command : commands)
            list += (list.empty() ? "" : ", ") + command;
        note += "\n- This Mac's Claude Code policy also forbids: " + list + ". Treat them as forbidden here too.";
    }
    return note;
}

std::string denied(const std::vector<std::string>& tools) {
    if (tools.empty())
        return {};
    std::string names;
    bool shell = false;
    bool files = false;
    for (const std::string& tool : tools) {
        names += (names.empty() ? "" : ", ") + tool;
        shell = shell || tool == "Bash" || tool.starts_with("Bash(");
        files = files || tool == "Edit" || tool == "Write" || tool == "MultiEdit" || tool == "NotebookEdit";
    }
    std::string text = "THIS TASK IS RESTRICTED (Claude Code is denied: " + names + ").";
    if (shell)
        text += "\n- Do NOT run any shell command in this task. Only read files and answer.";
    if (files)
        text += "\n- Do NOT create or modify files, except the one output file the task names, if any.";
    return text;
}

} // namespace CodexRules
} // namespace rediv
