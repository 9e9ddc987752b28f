#include "media/stabilize_cache.h"

#include "base/content_hash.h"
#include "media/media_source.h"
#include "media/source_stamp.h"
#include "platform/file_util.h"
#include "timeline/timeline_document.h"

namespace rediv::StabilizeCache {

std::filesystem::path directory(const std::filesystem::path& cacheDirectory) { return cacheDirectory / "stabilized"; }

std::filesystem::path file(const StabilizeKey& key, const std::filesystem::path& cacheDirectory) {
    const std::filesystem::path source = MediaSource::filePath(key.source).value_or(key.source);
    const std::string text = SourceStamp::readOrZero(source).keyText(source) + "|" + version;
    return directory(cacheDirectory) / (sha256Hex(text).substr(0, 20) + "-" + std::string(rawValue(key.level)) + ".mov");
}

std::map<StabilizeKey, std::string> ready(const TimelineDocument& document,
                                          const std::filesystem::path& cacheDirectory) {
    std::map<StabilizeKey, std::string> found;
    for (const StabilizeKey& key : document.pendingStabilizations({})) {
        const std::filesystem::path made = file(key, cacheDirectory);
        if (pathExists(made))
            found.emplace(key, made.string());
    }
    return found;
}

} // namespace rediv::StabilizeCache
