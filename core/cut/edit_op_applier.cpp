#include "cut/edit_op_applier.h"

#include "timeline/timeline_document.h"

namespace rediv {

std::optional<std::string> EditOpApplier::proposeCuts(const std::vector<std::pair<double, double>>& ranges,
                                                      TimelineDocument& document) {
    std::optional<std::size_t> main;
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        if (document.tracks[i].kind == TrackKind::primaryVideo) {
            main = i;
            break;
        }
    }
    if (!main)
        return std::nullopt;
    std::optional<std::string> last;
    for (const auto& [start, end] : ranges)
        if (auto name = document.proposeDropRange(static_cast<std::int64_t>(*main), start, end))
            last = std::move(name);
    return last;
}

} // namespace rediv
