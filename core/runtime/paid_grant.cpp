#include "runtime/paid_grant.h"

#include <charconv>
#include <climits>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/content_hash.h"
#include "platform/atomic_file.h"
#include "runtime/dev_log.h"
#include "platform/file_util.h"
#include "base/json_value.h"
#include "runtime/kit_linker.h"
#include "platform/process_liveness.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

struct GrantState {
    std::mutex lock;
    std::optional<std::string> token;
    std::set<std::string> writtenTo;
};

GrantState& state() {
    static GrantState instance;
    return instance;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string newToken() {
    unsigned char bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n > 0)
            filled += static_cast<std::size_t>(n);
    }
    return hex(bytes, sizeof bytes);
}

std::string isoNowUTC() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

Result<void> writeGrant(const std::string& token, const AppRuntime& runtime) {
    const fs::path folder = PaidGrant::directory(runtime);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Error::io("mkdir " + folder.string() + ": " + ec.message());
    ::chmod(folder.c_str(), 0700);
    PaidGrant::pruneStale(folder);
    JSONValue record = JSONValue::Object{
        {"created", JSONValue(isoNowUTC())},
        {"pid", JSONValue(static_cast<long long>(::getpid()))},
        {"sha256", JSONValue(PaidGrant::digest(token))},
    };
    auto text = writeJSON(record);
    if (!text)
        return text.error();
    const fs::path file = PaidGrant::fileURL(runtime);
    if (Result<void> written = writeFileAtomically(file, *text, 0600); !written)
        return written;
    ::chmod(file.c_str(), 0600);
    return {};
}

// "app-<n>.json" → n, when n is a decimal 32-bit integer (sign allowed).
std::optional<long> grantPid(const std::string& name) {
    if (!name.starts_with("app-") || !name.ends_with(".json"))
        return std::nullopt;
    std::string_view digits(name);
    digits = digits.substr(4, digits.size() - 4 - 5);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

void PaidGrant::enableForThisProcess() {
    GrantState& s = state();
    std::lock_guard guard(s.lock);
    if (!s.token)
        s.token = newToken();
}

bool PaidGrant::isEnabled() {
    GrantState& s = state();
    std::lock_guard guard(s.lock);
    return s.token.has_value();
}

EnvironmentMap PaidGrant::childEnvironment(const AppRuntime& runtime) {
    GrantState& s = state();
    std::lock_guard guard(s.lock);
    if (!s.token)
        return {};
    const std::string root = standardizedPath(runtime.root).string();
    if (!s.writtenTo.contains(root)) {
        if (Result<void> written = writeGrant(*s.token, runtime); !written) {
            DevLog::log(DevLog::Level::error, "grant", "เขียนไฟล์สิทธิ์ใช้คีย์ไม่ได้", written.error().message);
            return {};
        }
        s.writtenTo.insert(root);
    }
    return {{std::string(envVar), *s.token}};
}

bool PaidGrant::verify(std::string_view token, const AppRuntime& runtime) {
    if (token.empty())
        return false;
    std::error_code ec;
    fs::directory_iterator it(directory(runtime), ec);
    if (ec)
        return false;
    const std::string wanted = digest(token);
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const fs::path& path = it->path();
        if (!path.filename().string().starts_with("app-") || path.extension() != ".json")
            continue;
        auto bytes = readFileBytes(path);
        if (!bytes)
            continue;
        auto parsed = parseJSON(*bytes);
        if (!parsed || !parsed->isObject())
            continue;
        const JSONValue* sha = parsed->find("sha256");
        if (sha && sha->isString() && sha->asString() == wanted)
            return true;
    }
    return false;
}

std::string PaidGrant::digest(std::string_view bytes) {
    return sha256Hex(bytes);
}

fs::path PaidGrant::directory(const AppRuntime& runtime) { return runtime.root / "grants"; }

fs::path PaidGrant::fileURL(const AppRuntime& runtime, long pid) {
    return directory(runtime) / ("app-" + std::to_string(pid) + ".json");
}

fs::path PaidGrant::fileURL(const AppRuntime& runtime) { return fileURL(runtime, ::getpid()); }

void PaidGrant::pruneStale(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    std::vector<fs::path> stale;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        auto pid = grantPid(it->path().filename().string());
        if (!pid || *pid == ::getpid())
            continue;
        if (*pid <= 0 || !processIsRunning(*pid))
            stale.push_back(it->path());
    }
    for (const fs::path& path : stale)
        ::unlink(path.c_str());
}

} // namespace rediv
