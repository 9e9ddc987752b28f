#include "runtime/user_defaults.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/home_directory.h"

namespace rediv {

namespace {

Error unreadableError(const std::filesystem::path& file, const std::string& reason) {
    return Error::io("อ่านไฟล์การตั้งค่า " + file.string() + " ไม่ได้ (" + reason +
                     ") — ไม่ได้บันทึกอะไร");
}

Result<std::string> readWhole(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno("open", file.string(), errno);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            return Error::fromErrno("read", file.string(), saved);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

} // namespace

std::filesystem::path UserDefaults::standardFile() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = homeDirectory() / ".config";
    return config / "dizezov" / "defaults.json";
}

UserDefaults& UserDefaults::standard() {
    // One store per file, kept for the life of the process.
    static std::mutex lock;
    static auto* stores = new std::map<std::filesystem::path, std::unique_ptr<UserDefaults>>();
    const std::filesystem::path file = standardFile();
    std::lock_guard guard(lock);
    auto& slot = (*stores)[file];
    if (!slot)
        slot = std::make_unique<UserDefaults>(file);
    return *slot;
}

UserDefaults::UserDefaults(std::filesystem::path file) : m_file(std::move(file)) {}

void UserDefaults::refreshLocked() const {
    Stamp now;
    struct stat info {};
    if (::stat(m_file.c_str(), &info) == 0) {
        now.exists = true;
        now.size = static_cast<long long>(info.st_size);
        now.modifiedNanos = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        now.inode = static_cast<unsigned long long>(info.st_ino);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        m_stamp.reset();
        m_values.clear();
        m_readError = Error::fromErrno("stat", m_file.string(), errno);
        return;
    }
    if (m_stamp && *m_stamp == now)
        return;
    m_stamp = now;
    m_values.clear();
    m_readError.reset();
    if (!now.exists)
        return;

    Result<std::string> content = readWhole(m_file);
    if (!content) {
        m_readError = unreadableError(m_file, content.error().message);
        return;
    }
    Result<JSONValue> parsed = parseJSON(*content);
    if (!parsed) {
        m_readError = unreadableError(m_file, parsed.error().message);
        return;
    }
    if (!parsed->isObject()) {
        m_readError = unreadableError(m_file, "not a JSON object");
        return;
    }
    m_values = std::move(parsed->asObject());
}

std::optional<JSONValue> UserDefaults::value(std::string_view key) const {
    std::lock_guard guard(m_lock);
    refreshLocked();
    auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    std::optional<JSONValue> stored = value(key);
    if (!stored || !stored->isString())
        return std::nullopt;
    return stored->asString();
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    std::optional<JSONValue> stored = value(key);
    if (!stored || !stored->isBool())
        return std::nullopt;
    return stored->asBool();
}

Result<void> UserDefaults::set(std::string_view key, JSONValue value) {
    std::lock_guard guard(m_lock);
    refreshLocked();
    if (m_readError)
        return *m_readError;
    JSONValue::Object next = m_values;
    next[std::string(key)] = std::move(value);
    return writeLocked(std::move(next));
}

Result<void> UserDefaults::remove(std::string_view key) {
    std::lock_guard guard(m_lock);
    refreshLocked();
    if (m_readError)
        return *m_readError;
    if (m_values.find(key) == m_values.end())
        return {};
    JSONValue::Object next = m_values;
    next.erase(next.find(key));
    return writeLocked(std::move(next));
}

Result<void> UserDefaults::writeLocked(JSONValue::Object next) {
    Result<std::string> text = writeJSON(JSONValue(next), {.pretty = true});
    if (!text)
        return text.error();
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec)
        return Error::io("สร้างโฟลเดอร์ " + m_file.parent_path().string() + " ไม่ได้: " + ec.message());
    Result<void> written = writeFileAtomically(m_file, *text + "\n", 0600);
    if (!written)
        return written;
    m_values = std::move(next);
    m_stamp.reset(); // read the file again next time, to pick up its new stamp
    return {};
}

} // namespace rediv
