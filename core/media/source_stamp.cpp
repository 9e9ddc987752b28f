#include "media/source_stamp.h"

#include <sys/stat.h>

namespace rediv {

std::optional<SourceStamp> SourceStamp::read(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    SourceStamp stamp;
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.mtime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    if (stamp.mtime < 0 && info.st_mtim.tv_nsec > 0)
        stamp.mtime += 1; // toward zero
    return stamp;
}

SourceStamp SourceStamp::readOrZero(const std::filesystem::path& file) { return read(file).value_or(SourceStamp{}); }

std::string SourceStamp::keyText(const std::filesystem::path& file) const {
    return file.string() + "|" + std::to_string(size) + "|" + std::to_string(mtime);
}

} // namespace rediv
