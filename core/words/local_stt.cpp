#include "words/local_stt.h"

#include <cmath>

#include "base/graphemes.h"
#include "base/json_value.h"
#include "base/saturating.h"
#include "cut/script_runner.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "runtime/house_scripts.h"
#include "runtime/runtime_path.h"
#include "words/whisper_models.h"
#include "words/word_memory.h"
#include "words/word_set_store.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTranscriptLimit = 256u << 20;

std::optional<JSONValue> readObject(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kTranscriptLimit);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    return std::move(*json);
}

long long counter(const JSONValue& pass, std::string_view key) {
    const JSONValue* value = pass.find(key);
    return value && value->isNumber() ? saturatingCast<long long>(value->asNumber()) : 0;
}

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// The partial file becomes the transcript: moved into an empty place, over a
// folder that stands there, or replacing a file in one step.
Result<void> place(const fs::path& partial, const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_directory(status)) {
        fs::remove_all(target, ec);
        if (ec)
            return Error::fromErrno("remove", target.string(), ec.value());
    } else if (fs::exists(status)) {
        return mvReplace(target, partial);
    }
    fs::rename(partial, target, ec);
    if (ec)
        return Error::fromErrno("rename", target.string(), ec.value());
    return {};
}

std::string failureReason(const ScriptRunner::Failure& failure) {
    if (failure.kind != ScriptRunner::Failure::Kind::scriptFailed)
        return failure.error().message;
    const std::vector<std::string> characters = Graphemes::split(failure.tail);
    const std::size_t from = characters.size() > 160 ? characters.size() - 160 : 0;
    std::string tail;
    for (std::size_t i = from; i < characters.size(); ++i)
        tail += characters[i];
    std::string reason = WordText::trimmed(tail);
    if (reason.empty())
        reason = "สคริปต์ถอดเสียงจบด้วยรหัส " + std::to_string(failure.exitCode) + " โดยไม่บอกเหตุผล";
    return reason;
}

} // namespace

std::optional<std::vector<std::string>> LocalSTT::scriptCommand(const fs::path& kitRoot) {
    std::optional<HouseScripts::Command> command = HouseScripts::command(HouseScript::transcribeLocal, kitRoot);
    if (!command)
        return std::nullopt;
    return command->argv;
}

std::optional<std::string> LocalSTT::whisperCLI() { return RuntimePath::which("whisper-cli"); }

std::optional<fs::path> LocalSTT::model() {
    return WhisperModels::chosen(WhisperModels::modelsDir(), WhisperModels::physicalMemory());
}

LocalSTT::Availability LocalSTT::availability(const fs::path& kitRoot) {
    if (!scriptCommand(kitRoot))
        return Availability::missing("ไม่พบ transcribe_local.py (ทั้งในแอปและในคิท — ติดตั้ง Dizezov ใหม่)");
    if (!whisperCLI())
        return Availability::missing(
            "ยังไม่ได้ติดตั้ง whisper.cpp — กด \"ติดตั้งให้\" ในการเชื่อมต่อ → เครื่องมือในเครื่อง");
    if (!model())
        return Availability::missing("ยังไม่มีโมเดลถอดเสียง (" + std::string(WhisperModels::turbo.fileName) +
                                     ") — กด \"ติดตั้งให้\" ในการเชื่อมต่อ → เครื่องมือในเครื่อง");
    return Availability::readyNow();
}

bool LocalSTT::skipsCloud(bool localFirst, const Availability& availability) {
    return localFirst && availability.ready;
}

fs::path LocalSTT::transcriptPath(const fs::path& clip, const fs::path& folder) {
    return folder / (clip.stem().string() + ".json");
}

fs::path LocalSTT::partialPath(const fs::path& clip, const fs::path& folder) {
    return folder / ("." + clip.stem().string() + ".local-partial.json");
}

std::vector<fs::path> LocalSTT::missing(const std::vector<fs::path>& clips, const fs::path& transcriptsDir) {
    std::vector<fs::path> out;
    for (const fs::path& clip : clips) {
        std::optional<JSONValue> json = readObject(transcriptPath(clip, transcriptsDir));
        const JSONValue* words = json ? json->find("words") : nullptr;
        if (!words || !words->isArray() || words->asArray().empty())
            out.push_back(clip);
    }
    return out;
}

long long LocalSTT::localCount(const std::vector<fs::path>& clips, const fs::path& transcriptsDir) {
    long long count = 0;
    for (const fs::path& clip : clips) {
        std::optional<JSONValue> json = readObject(transcriptPath(clip, transcriptsDir));
        const JSONValue* provider = json ? json->find("provider") : nullptr;
        if (provider && provider->isString() && provider->asString() == "whisper-local")
            ++count;
    }
    return count;
}

std::vector<std::string> LocalSTT::speedArguments(bool fast) {
    return fast ? std::vector<std::string>{"--fast"} : std::vector<std::string>{};
}

long long LocalSTT::timeoutSeconds(double audioSeconds, bool windows) {
    const long long scaled = saturatingCast<long long>(audioSeconds * (windows ? 20 : 3));
    return std::max(windows ? 600LL : 180LL, scaled);
}

std::vector<std::string> LocalSTT::secondPassLog(const fs::path& transcript) {
    std::optional<JSONValue> json = readObject(transcript);
    const JSONValue* pass = json ? json->find("second_pass") : nullptr;
    if (!pass || !pass->isObject())
        return {};
    std::vector<std::string> lines;
    if (counter(*pass, "loops") + counter(*pass, "stretched") + counter(*pass, "gaps") >= 1) {
        auto n = [&](std::string_view key) { return std::to_string(counter(*pass, key)); };
        std::string line = "loops " + n("loops") + " (fixed " + n("loops_fixed") + ", cut " + n("loops_cut") +
                           ") · stretched " + n("stretched") + " (fixed " + n("stretched_fixed") + ", halves " +
                           n("stretched_halves") + ") · gaps " + n("gaps") + " (filled " + n("gaps_filled") + ")";
        const JSONValue* stopped = pass->find("stopped_early");
        if (stopped && stopped->isBool() && stopped->asBool())
            line += " · stopped early";
        lines.push_back(std::move(line));
    }
    if (const JSONValue* notes = pass->find("notes"); notes && notes->isArray()) {
        std::size_t taken = 0;
        for (const JSONValue& note : notes->asArray()) {
            if (!note.isString())
                continue;
            if (taken++ == 40)
                break;
            lines.push_back(note.asString());
        }
    }
    return lines;
}

Result<LocalSTT::Outcome> LocalSTT::transcribe(const Request& request, ScriptRunner& runner, std::stop_token stop) {
    std::error_code ec;
    fs::create_directories(request.into, ec);

    std::vector<std::string> modelArguments;
    if (std::optional<fs::path> chosen = model())
        modelArguments = {"--model", chosen->string()};
    const std::vector<WordFix> fixes =
        request.wordFixes ? *request.wordFixes : WordSetStore::live().effective(std::nullopt).fixes;
    const std::optional<fs::path> memoryFile = WordMemory::writeTemporary(fixes);
    std::vector<std::string> memoryArguments;
    if (memoryFile)
        memoryArguments = {"--word-memory", memoryFile->string()};
    auto cleanup = [&] {
        if (memoryFile)
            removeQuietly(*memoryFile);
    };
    const bool fast = request.fast.value_or(fastEnabled());

    Outcome outcome;
    const int count = static_cast<int>(request.clips.size());
    for (int index = 0; index < count; ++index) {
        const fs::path& clip = request.clips[static_cast<std::size_t>(index)];
        if (stop.stop_requested()) {
            cleanup();
            return Error::cancelled("ยกเลิกโดยผู้ใช้");
        }
        if (request.onClip)
            request.onClip(index + 1, count, clip.filename().string());
        const fs::path transcript = transcriptPath(clip, request.into);
        const fs::path partial = partialPath(clip, request.into);
        removeQuietly(partial);

        double audio = 600;
        if (auto known = request.durations.find(clip); known != request.durations.end() && std::isfinite(known->second))
            audio = known->second;
        const long long timeout = timeoutSeconds(audio, true);

        std::optional<std::vector<std::string>> command = scriptCommand(request.kitRoot);
        if (!command) {
            outcome.failed.push_back({clip, "ไม่พบ transcribe_local.py (ทั้งในแอปและในคิท — ติดตั้ง Dizezov ใหม่)"});
            continue;
        }
        std::vector<std::string> arguments = std::move(*command);
        arguments.insert(arguments.end(), {clip.string(), "--lang", "th", "--output", partial.string()});
        arguments.insert(arguments.end(), modelArguments.begin(), modelArguments.end());
        if (fast)
            arguments.push_back("--fast");
        arguments.insert(arguments.end(), memoryArguments.begin(), memoryArguments.end());

        std::optional<ScriptRunner::Failure> failure =
            runner.runScript(arguments, request.kitRoot, timeout, nullptr, stop);
        std::optional<std::string> why;
        if (failure) {
            if (failure->kind == ScriptRunner::Failure::Kind::cancelled || stop.stop_requested()) {
                removeQuietly(partial);
                cleanup();
                return failure->error();
            }
            why = failureReason(*failure);
        } else if (!pathExists(partial)) {
            why = "ไม่ได้ไฟล์ผลลัพธ์";
        } else if (Result<void> placed = place(partial, transcript); !placed) {
            why = placed.error().message;
        }
        if (why) {
            removeQuietly(partial);
            outcome.failed.push_back({clip, *why});
            continue;
        }
        for (const std::string& line : secondPassLog(transcript))
            DevLog::log(DevLog::Level::info, "stt", "STT-LOOP", clip.filename().string() + ": " + line);
        outcome.done.push_back(clip);
    }
    cleanup();
    return outcome;
}

} // namespace rediv
