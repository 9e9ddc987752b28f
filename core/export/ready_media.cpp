#include "export/ready_media.h"

#include "media/matte_cache.h"
#include "media/stabilize_cache.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

ReadyMediaSource readyMediaSource() {
    return {
        [](const TimelineDocument& document, const std::filesystem::path& cache) {
            return MatteCache::ready(document, cache);
        },
        [](const TimelineDocument& document, const std::filesystem::path& cache) {
            return StabilizeCache::ready(document, cache);
        },
        [](const TimelineDocument& document, const std::map<StabilizeKey, std::string>& ready) {
            return document.pendingStabilizations(ready);
        },
    };
}

} // namespace rediv::FFmpegExport
