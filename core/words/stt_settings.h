#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The user's speech-to-text switches in "stt-settings.json" of the app's data
// folder: a JSON object of booleans. No lock; every write replaces the file.
namespace STTSettingsFile {
std::filesystem::path file();
// Replaces the location while set (the self-check points it elsewhere).
void setOverrideFile(std::optional<std::filesystem::path> file);
// The boolean members; anything else (numbers included) is left out. A
// missing or unreadable file reads as empty.
std::map<std::string, bool> read();
// Read, set, write back pretty with sorted keys; failures leave the old file.
void write(std::string_view key, bool value);
} // namespace STTSettingsFile

namespace LocalSTT {
inline constexpr std::string_view fastDefaultsKey = "rediv.stt.fast";
inline constexpr std::string_view localFirstDefaultsKey = "rediv.stt.localFirst";

// While set, `fastEnabled` answers it and ignores the file.
void setFastOverride(std::optional<bool> value);
std::optional<bool> fastOverride();
bool fastEnabled();   // default false
void setFastEnabled(bool value);
bool localFirst();    // default true
void setLocalFirst(bool value);
} // namespace LocalSTT

// Recognises a failed cloud transcription in an error text and explains it.
namespace STTFailure {
bool isTranscriptionFailure(std::string_view text);
std::string reason(std::string_view text);
} // namespace STTFailure

} // namespace rediv
