#include "words/stt_settings.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "base/json_value.h"
#include "base/text_case.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

std::mutex gLock;
std::optional<fs::path> gOverrideFile;
std::optional<bool> gFastOverride;

constexpr std::size_t kSettingsLimit = 1u << 20;

bool holdsAny(std::string_view text, std::initializer_list<std::string_view> markers) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](std::string_view marker) { return text.find(marker) != std::string_view::npos; });
}

} // namespace

fs::path STTSettingsFile::file() {
    {
        std::lock_guard lock(gLock);
        if (gOverrideFile)
            return *gOverrideFile;
    }
    return AppFolders::data() / "stt-settings.json";
}

void STTSettingsFile::setOverrideFile(std::optional<fs::path> file) {
    std::lock_guard lock(gLock);
    gOverrideFile = std::move(file);
}

std::map<std::string, bool> STTSettingsFile::read() {
    std::map<std::string, bool> values;
    Result<std::string> bytes = readFileBytes(file(), kSettingsLimit);
    if (!bytes)
        return values;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return values;
    for (const auto& [key, value] : json->asObject()) {
        if (value.isBool())
            values[key] = value.asBool();
    }
    return values;
}

void STTSettingsFile::write(std::string_view key, bool value) {
    std::map<std::string, bool> values = read();
    values[std::string(key)] = value;
    const fs::path target = file();
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    JSONValue json = JSONValue::object();
    for (const auto& [name, flag] : values)
        json[name] = flag;
    Result<std::string> text = writeJSON(json, {.pretty = true});
    if (!text)
        return;
    (void)writeFileAtomically(target, *text);
}

void LocalSTT::setFastOverride(std::optional<bool> value) {
    std::lock_guard lock(gLock);
    gFastOverride = value;
}

std::optional<bool> LocalSTT::fastOverride() {
    std::lock_guard lock(gLock);
    return gFastOverride;
}

bool LocalSTT::fastEnabled() {
    if (std::optional<bool> forced = fastOverride())
        return *forced;
    const auto values = STTSettingsFile::read();
    const auto it = values.find(std::string(fastDefaultsKey));
    return it != values.end() && it->second;
}

void LocalSTT::setFastEnabled(bool value) { STTSettingsFile::write(fastDefaultsKey, value); }

bool LocalSTT::localFirst() {
    const auto values = STTSettingsFile::read();
    const auto it = values.find(std::string(localFirstDefaultsKey));
    return it == values.end() || it->second;
}

void LocalSTT::setLocalFirst(bool value) { STTSettingsFile::write(localFirstDefaultsKey, value); }

bool STTFailure::isTranscriptionFailure(std::string_view text) {
    return holdsAny(lowercased(text), {"transcribe failed", "no_provider_key", "no stt provider", "quota", "elevenlabs",
                                    "http 401", "http 402", "http 429"});
}

std::string STTFailure::reason(std::string_view text) {
    const std::string lower = lowercased(text);
    if (holdsAny(lower, {"quota"}))
        return "โควตา ElevenLabs หมด";
    if (holdsAny(lower, {"no_provider_key", "no stt provider"}))
        return "ยังไม่มีคีย์ถอดเสียง";
    if (holdsAny(lower, {"http 401", "invalid_api_key", "unauthorized"}))
        return "คีย์ ElevenLabs ถูกปฏิเสธ (อาจหมดโควตาหรือคีย์ใช้ไม่ได้)";
    if (holdsAny(lower, {"http 429"}))
        return "ElevenLabs จำกัดการเรียกชั่วคราว";
    if (holdsAny(lower, {"http 5", "timed out", "urlopen error", "connection", "name or service", "nodename"}))
        return "ต่อ ElevenLabs ไม่ได้";
    return "ถอดเสียงผ่าน ElevenLabs ไม่สำเร็จ";
}

} // namespace rediv
