#include "project/atomic_file.h"

#include <cerrno>
#include <random>

#include "project/file_io.h"

namespace rediv::AtomicFile {
namespace {

std::string randomHex(int count) {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string out;
    std::uint64_t bits = engine();
    for (int i = 0; i < count; ++i) {
        out += digits[bits & 15];
        bits >>= 4;
    }
    return out;
}

// Writes and syncs a new temporary file; on failure nothing is left behind.
Result<std::filesystem::path> writeTemporary(const std::filesystem::path& target, std::string_view bytes,
                                             FileIO& io) {
    std::filesystem::path temp;
    Result<int> fd = Error::internal("no temporary name");
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = temporaryName(target);
        fd = io.createNew(temp);
        if (fd || fd.error().sysErrno != EEXIST)
            break;
    }
    if (!fd)
        return fd.error();
    Result<void> written = io.writeAll(*fd, bytes, temp);
    if (written)
        written = io.sync(*fd, temp);
    Result<void> closed = io.close(*fd, temp);
    if (written && !closed)
        written = closed;
    if (!written) {
        (void)io.unlink(temp);
        return written.error();
    }
    return temp;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

std::filesystem::path temporaryName(const std::filesystem::path& target) {
    return folderOf(target) / ("mv-" + target.filename().string() + "-" + randomHex(12) + ".tmp");
}

int removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge) {
    namespace fs = std::filesystem;
    const auto cutoff = fs::file_time_type::clock::now() - minimumAge;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        if (!name.starts_with("mv-") || !name.ends_with(".tmp") || it->is_symlink(entryError) ||
            !it->is_regular_file(entryError))
            continue;
        const fs::file_time_type changed = it->last_write_time(entryError);
        if (entryError || changed > cutoff)
            continue;
        if (fs::remove(it->path(), entryError) && !entryError)
            ++removed;
    }
    return removed;
}

Result<void> replace(const std::filesystem::path& target, std::string_view bytes, FileIO& io) {
    Result<std::filesystem::path> temp = writeTemporary(target, bytes, io);
    if (!temp)
        return temp.error();
    if (Result<void> moved = io.rename(*temp, target); !moved) {
        (void)io.unlink(*temp);
        return moved.error();
    }
    // The new content is in place; a failed folder sync means it may not
    // survive a power cut, which the caller must hear about.
    return io.syncFolder(folderOf(target));
}

Result<void> replace(const std::filesystem::path& target, std::string_view bytes) {
    return replace(target, bytes, FileIO::system());
}

Result<void> createNew(const std::filesystem::path& target, std::string_view bytes, FileIO& io) {
    Result<std::filesystem::path> temp = writeTemporary(target, bytes, io);
    if (!temp)
        return temp.error();
    Result<void> linked = io.link(*temp, target);
    (void)io.unlink(*temp);
    if (!linked)
        return linked.error();
    return io.syncFolder(folderOf(target));
}

Result<void> createNew(const std::filesystem::path& target, std::string_view bytes) {
    return createNew(target, bytes, FileIO::system());
}

} // namespace rediv::AtomicFile
