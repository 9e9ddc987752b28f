#include "runtime/hyper_doctor_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sys/stat.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "base/json_value.h"
#include "base/utf8_repair.h"

namespace rediv {

namespace fs = std::filesystem;

fs::path HyperDoctorCache::file(const AppRuntime& runtime) { return runtime.root / "cache" / "hyperframes-doctor.json"; }

double HyperDoctorCache::secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

namespace {

fs::path packageFileOf(const fs::path& executable) {
    fs::path beside = executable.parent_path() / "node_modules" / "hyperframes" / "package.json";
    if (pathExists(beside))
        return beside;
    std::error_code ec;
    fs::path real = fs::canonical(executable, ec);
    fs::path folder = (ec ? executable : real).parent_path();
    for (int tested = 0; tested < 4 && !folder.empty(); ++tested) {
        if (folder.filename() == "hyperframes" && pathExists(folder / "package.json"))
            return folder / "package.json";
        fs::path parent = folder.parent_path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return executable;
}

// Whole milliseconds since 1970, the fraction cut off toward zero (also
// before 1970, where the seconds field is rounded down and the nanoseconds
// count upwards from it).
long long millisecondsOf(const struct timespec& time) {
    long long millis = static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    if (time.tv_sec < 0 && time.tv_nsec % 1000000 != 0)
        ++millis;
    return millis;
}

// Unicode lower case of the whole path; bytes that are not UTF-8 lower only
// their ASCII letters, so the path keeps its bytes.
std::string lowercased(std::string_view path) {
    if (isValidUTF8(path)) {
        std::string lower;
        icu::UnicodeString::fromUTF8(icu::StringPiece(path.data(), static_cast<std::int32_t>(path.size())))
            .toLower(icu::Locale::getRoot())
            .toUTF8String(lower);
        return lower;
    }
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return lower;
}

} // namespace

std::optional<std::string> HyperDoctorCache::key(std::string_view executable) {
    const fs::path package = packageFileOf(fs::path(executable));
    struct stat info;
    if (::stat(package.c_str(), &info) != 0)
        return std::nullopt;
    return lowercased(executable) + "|" + std::to_string(millisecondsOf(info.st_mtim)) + "|" +
           std::to_string(static_cast<long long>(info.st_size));
}

std::optional<std::string> HyperDoctorCache::load(std::string_view key, double now, const fs::path& at) {
    auto bytes = readFileBytes(at);
    if (!bytes)
        return std::nullopt;
    auto parsed = parseJSON(*bytes);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const JSONValue* storedKey = parsed->find("key");
    const JSONValue* saved = parsed->find("saved");
    const JSONValue* output = parsed->find("stdout");
    if (!storedKey || !storedKey->isString() || storedKey->asString() != key)
        return std::nullopt;
    if (!saved || !saved->isNumber() || !output || !output->isString())
        return std::nullopt;
    const double age = now - saved->asNumber();
    if (age < 0 || age >= freshnessSeconds)
        return std::nullopt;
    return output->asString();
}

std::optional<std::string> HyperDoctorCache::load(std::string_view key) {
    return load(key, secondsSince1970(), file());
}

void HyperDoctorCache::save(std::string_view stdoutText, std::string_view key, double now, const fs::path& at) {
    JSONValue record = JSONValue::Object{
        {"key", JSONValue(key)}, {"saved", JSONValue(now)}, {"stdout", JSONValue(stdoutText)}};
    auto text = writeJSON(record);
    if (!text)
        return;
    std::error_code ec;
    fs::create_directories(at.parent_path(), ec);
    (void)writeFileAtomically(at, *text);
}

void HyperDoctorCache::save(std::string_view stdoutText, std::string_view key) {
    save(stdoutText, key, secondsSince1970(), file());
}

void HyperDoctorCache::clear(const fs::path& at) { ::unlink(at.c_str()); }

void HyperDoctorCache::clear() { clear(file()); }

} // namespace rediv
