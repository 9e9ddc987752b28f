// Export and import of one word set as an exchange file.
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "words/word_set_store.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

// At most one byte past the limit is read, so a file whose size cannot be
// trusted (it grows, or is not what it claims) never fills memory.
Result<std::string> readCapped(const fs::path& file, std::size_t limit) {
    Result<int> fd = openRegularFile(file);
    if (!fd)
        return fd.error();
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        const ssize_t n = ::read(*fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            ::close(*fd);
            return Error::fromErrno("read", file.string(), saved);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(*fd);
    return bytes;
}

std::optional<WordSet> exchangeSet(const JSONValue& json) {
    const JSONValue* format = json.find("format");
    const JSONValue* set = json.find("set");
    if (!format || !format->isString() || format->asString() != WordSetStore::exchangeFormat || !set)
        return std::nullopt;
    Result<WordSet::Decoded> decoded = WordSet::decode(*set);
    return decoded ? std::optional<WordSet>(std::move(decoded->set)) : std::nullopt;
}

std::optional<WordSet> bareSet(const JSONValue& json) {
    Result<WordSet::Decoded> decoded = WordSet::decode(json);
    if (!decoded || (decoded->set.name.empty() && decoded->set.fixes.empty()))
        return std::nullopt;
    return std::move(decoded->set);
}

} // namespace

Result<void> WordSetStore::exportSet(std::string_view id, const fs::path& destination) const {
    std::optional<WordSet> set = id == WordSet::generalID ? std::optional<WordSet>(general()) : readSet(id);
    if (!set)
        return WordSetFailure::notFound();
    set->tidy();
    JSONValue exchange = JSONValue::object();
    exchange["format"] = std::string(exchangeFormat);
    exchange["set"] = set->encode();
    Result<std::string> text = writeJSON(exchange, {.pretty = true});
    if (!text)
        return WordSetFailure::writeFailed(text.error().message);
    if (Result<void> written = writeFileAtomically(destination, *text); !written)
        return WordSetFailure::writeFailed(written.error().message);
    return {};
}

Result<WordSet> WordSetStore::importSet(const fs::path& from, ProjectDate now) const {
    constexpr std::string_view kTooLarge = "ไฟล์ใหญ่เกินไป";
    std::error_code ec;
    if (const std::uintmax_t size = fs::file_size(from, ec); !ec && size > importLimit)
        return WordSetFailure::unreadable(kTooLarge);
    Result<std::string> bytes = readCapped(from, importLimit);
    if (!bytes)
        return WordSetFailure::unreadable(bytes.error().message);
    if (bytes->size() > importLimit)
        return WordSetFailure::unreadable(kTooLarge);

    std::optional<WordSet> taken;
    if (Result<JSONValue> json = parseJSON(*bytes); json && json->isObject()) {
        taken = exchangeSet(*json);
        if (!taken)
            taken = bareSet(*json);
    }
    if (!taken)
        return WordSetFailure::unreadable("ไม่ใช่ไฟล์ชุดคำของ Dizezov");

    WordSet set = std::move(*taken);
    set.id = WordSet::newID();
    set.enabled = false;
    set.createdAt = now;
    set.tidy();
    if (set.name.empty())
        set.name = from.filename().stem().stem().string();
    set.name = uniqueName(set.name, std::nullopt);
    if (set.category.empty())
        set.category = "ทั่วไป";
    if (Result<void> written = write(set); !written)
        return written.error();
    return set;
}

} // namespace rediv
