#include "export/ready_media.h"

namespace rediv::FFmpegExport {

ReadyMediaSource readyMediaSource() {
    // FIXME: read the stabilise and matte caches once the media jobs provide them.
    return {
        [](const TimelineDocument&, const std::filesystem::path&) { return std::map<MatteKey, std::string>(); },
        [](const TimelineDocument&, const std::filesystem::path&) { return std::map<StabilizeKey, std::string>(); },
        [](const TimelineDocument&, const std::map<StabilizeKey, std::string>&) { return std::vector<StabilizeKey>(); },
    };
}

} // namespace rediv::FFmpegExport
