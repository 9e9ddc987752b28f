#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// `rediv-core --transcription`: one JSON request on standard input, one JSON
// line on standard output. Behind the app's transcription settings and its
// list of learned word fixes.
namespace HeadlessTranscription {

inline constexpr std::string_view flag = "--transcription";

struct Env {
    std::filesystem::path kitRoot;
    std::filesystem::path memoryFile;
    static Env live();
};

// Reads the request, answers, exits 0 when "ok" is true and 1 otherwise.
[[noreturn]] void runCLI(const std::vector<std::string>& args);
// The reply with "type" and "ok"; never fails.
JSONValue handle(const JSONValue& request, const Env& env);
// The reply without "type" and "ok"; failures carry the user's Thai text.
Result<JSONValue> perform(const JSONValue& request, const Env& env);
JSONValue settings(const Env& env);
JSONValue memory(const Env& env);
Result<JSONValue> words(const std::filesystem::path& dir);
// The reply as one compact line with sorted keys and a line feed; "{}\n"
// when it cannot be written.
std::string replyLine(const JSONValue& reply);

} // namespace HeadlessTranscription
} // namespace rediv
