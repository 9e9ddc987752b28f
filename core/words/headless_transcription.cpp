#include "words/headless_transcription.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "base/saturating.h"
#include "platform/file_util.h"
#include "runtime/kit_locator.h"
#include "timeline/transcript_document.h"
#include "words/local_stt.h"
#include "words/project_word_sets.h"
#include "words/word_memory.h"
#include "words/word_set_store.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

// One request is a short object; a longer line is not one of the app's.
constexpr std::size_t kRequestLimit = 16u << 20;

Error failure(std::string message) { return Error::invalidInput(std::move(message)); }

std::string textOf(const JSONValue& request, std::string_view key) {
    const JSONValue* value = request.find(key);
    return value && value->isString() ? value->asString() : std::string();
}

long long milliseconds(double seconds) { return saturatingRound<long long>(seconds * 1000); }

JSONValue fixEntry(const WordFix& fix) {
    JSONValue entry = JSONValue::object();
    entry["from"] = fix.from;
    entry["to"] = fix.to;
    entry["count"] = fix.count;
    JSONValue near = JSONValue::array();
    for (const std::string& word : fix.near)
        near.push(word);
    entry["near"] = std::move(near);
    return entry;
}

Result<JSONValue> removeFix(const JSONValue& request, const HeadlessTranscription::Env& env) {
    const std::string from = textOf(request, "from");
    const std::string to = textOf(request, "to");
    const std::vector<WordFix> fixes = WordMemory::load(env.memoryFile);
    auto found = std::find_if(fixes.begin(), fixes.end(),
                              [&](const WordFix& fix) { return fix.from == from && fix.to == to; });
    if (found == fixes.end())
        return failure("ไม่พบคำนี้ในรายการ");
    if (Result<void> removed = WordMemory::remove(*found, env.memoryFile); !removed)
        return failure("บันทึกรายการคำไม่สำเร็จ: " + removed.error().message);
    JSONValue reply = JSONValue::object();
    reply["memory"] = HeadlessTranscription::memory(env);
    return reply;
}

Result<JSONValue> recordFix(const JSONValue& request, const HeadlessTranscription::Env& env) {
    const std::string from = WordText::trimmed(textOf(request, "from"));
    const std::string to = WordText::trimmed(textOf(request, "to"));
    if (from.empty() || to.empty())
        return failure("ต้องมีคำเดิมและคำที่แก้");
    std::vector<std::string> near;
    if (const JSONValue* list = request.find("near"); list && list->isArray()) {
        for (const JSONValue& word : list->asArray()) {
            if (word.isString())
                near.push_back(word.asString());
        }
    }
    const bool kept = WordMemory::isWorthKeeping(from, to);
    std::optional<std::string> target;
    if (const std::string dir = textOf(request, "projectDir"); !dir.empty()) {
        if (std::optional<ProjectWordSets> choice = ProjectWordSets::read(dir))
            target = choice->recordTo;
    }
    JSONValue set = nullptr;
    if (kept) {
        Result<std::optional<std::string>> recorded =
            WordSetStore::forMemoryFile(env.memoryFile).record(from, to, near, target);
        if (!recorded)
            return failure(recorded.error().message);
        if (*recorded)
            set = **recorded;
    }
    JSONValue reply = JSONValue::object();
    reply["memory"] = HeadlessTranscription::memory(env);
    reply["kept"] = kept;
    reply["set"] = std::move(set);
    return reply;
}

JSONValue settingsAfter(const JSONValue& request, const HeadlessTranscription::Env& env) {
    if (const JSONValue* fast = request.find("fast"); fast && fast->isBool())
        STTSettingsFile::write(LocalSTT::fastDefaultsKey, fast->asBool());
    if (const JSONValue* localFirst = request.find("localFirst"); localFirst && localFirst->isBool())
        STTSettingsFile::write(LocalSTT::localFirstDefaultsKey, localFirst->asBool());
    return HeadlessTranscription::settings(env);
}

} // namespace

HeadlessTranscription::Env HeadlessTranscription::Env::live() {
    return {KitLocator::current().kitRoot, WordMemory::defaultFile()};
}

JSONValue HeadlessTranscription::memory(const Env& env) {
    JSONValue list = JSONValue::array();
    for (const WordFix& fix : WordMemory::load(env.memoryFile))
        list.push(fixEntry(fix));
    return list;
}

JSONValue HeadlessTranscription::settings(const Env& env) {
    JSONValue reply = JSONValue::object();
    reply["fast"] = LocalSTT::fastEnabled();
    reply["localFirst"] = LocalSTT::localFirst();
    JSONValue local = JSONValue::object();
    const LocalSTT::Availability availability = LocalSTT::availability(env.kitRoot);
    local["ready"] = availability.ready;
    if (!availability.ready)
        local["missing"] = availability.reason;
    reply["local"] = std::move(local);
    reply["memory"] = memory(env);
    return reply;
}

Result<JSONValue> HeadlessTranscription::words(const fs::path& dir) {
    if (!pathExists(dir / "project.json"))
        return failure("ไม่พบโปรเจกต์ในโฟลเดอร์นี้ (ไม่มี project.json): " + dir.string());
    const fs::path file = dir / "cut" / "words" / "final.json";
    JSONValue reply = JSONValue::object();
    if (!pathExists(file)) {
        reply["groups"] = JSONValue::array();
        reply["source"] = nullptr;
        reply["message"] = "ยังไม่มีบทพูดของการตัดนี้ — ตัดด้วย AI ก่อน";
        return reply;
    }
    Result<std::vector<TranscriptGroup>> groups = TranscriptDocument::load(file);
    if (!groups)
        return failure("อ่านบทพูด (" + file.filename().string() + ") ไม่ได้: " + groups.error().message);
    JSONValue list = JSONValue::array();
    for (const TranscriptGroup& group : *groups) {
        JSONValue entry = JSONValue::object();
        entry["text"] = group.text;
        entry["startMs"] = milliseconds(group.startSeconds);
        entry["endMs"] = milliseconds(group.endSeconds);
        JSONValue tokens = JSONValue::array();
        for (const TranscriptToken& token : group.tokens) {
            JSONValue one = JSONValue::object();
            one["text"] = token.text;
            one["startMs"] = milliseconds(token.start);
            one["endMs"] = milliseconds(token.end);
            one["estimated"] = token.timingIsEstimated;
            tokens.push(std::move(one));
        }
        entry["tokens"] = std::move(tokens);
        list.push(std::move(entry));
    }
    reply["source"] = file.string();
    reply["groups"] = std::move(list);
    return reply;
}

Result<JSONValue> HeadlessTranscription::perform(const JSONValue& request, const Env& env) {
    const JSONValue* opValue = request.find("op");
    const std::string op = opValue && opValue->isString() ? opValue->asString() : std::string("settings");
    if (op == "settings")
        return settings(env);
    if (op == "settings.set")
        return settingsAfter(request, env);
    if (op == "memory") {
        JSONValue reply = JSONValue::object();
        reply["memory"] = memory(env);
        return reply;
    }
    if (op == "memory.remove")
        return removeFix(request, env);
    if (op == "memory.record")
        return recordFix(request, env);
    if (op == "words") {
        const std::string dir = textOf(request, "projectDir");
        if (dir.empty())
            return failure("ไม่มี projectDir");
        return words(dir);
    }
    return failure("ไม่รู้จักคำสั่ง " + op);
}

JSONValue HeadlessTranscription::handle(const JSONValue& request, const Env& env) {
    Result<JSONValue> done = perform(request, env);
    if (!done) {
        JSONValue reply = JSONValue::object();
        reply["type"] = "transcription";
        reply["ok"] = false;
        reply["message"] = done.error().message;
        return reply;
    }
    JSONValue reply = done->isObject() ? std::move(*done) : JSONValue::object();
    reply["type"] = "transcription";
    reply["ok"] = true;
    return reply;
}

std::string HeadlessTranscription::replyLine(const JSONValue& reply) {
    Result<std::string> text = writeJSON(reply);
    return (text ? *text : std::string("{}")) + "\n";
}

void HeadlessTranscription::runCLI(const std::vector<std::string>&) {
    // A reader that goes away early must not kill the process before it exits
    // with the status the answer deserves.
    std::signal(SIGPIPE, SIG_IGN);
    std::string line;
    for (char c; line.size() <= kRequestLimit && std::cin.get(c) && c != '\n';)
        line += c;
    if (line.ends_with('\r'))
        line.pop_back();
    JSONValue request = JSONValue::object();
    if (line.size() <= kRequestLimit) {
        if (Result<JSONValue> parsed = parseJSON(line); parsed && parsed->isObject())
            request = std::move(*parsed);
    }
    const JSONValue reply = handle(request, Env::live());
    const std::string text = replyLine(reply);
    (void)writeAllBytes(STDOUT_FILENO, text);
    const JSONValue* ok = reply.find("ok");
    std::_Exit(ok && ok->isBool() && ok->asBool() ? 0 : 1);
}

} // namespace rediv
