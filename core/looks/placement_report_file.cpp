#include "looks/overlay_placing.h"

#include <exception>
#include <string>

#include "base/json_value.h"
#include "platform/atomic_file.h"
#include "runtime/dev_log.h"

namespace rediv::OverlayPlacement {

void write(const Report& report, const std::filesystem::path& file) try {
    // Object keys are kept in byte order, so the text comes out sorted.
    const Result<std::string> text = writeJSON(JSONCoding<Report>::encode(report), {.pretty = true});
    if (!text) {
        DevLog::log(DevLog::Level::warn, "placement", "placement report not written: " + text.error().message);
        return;
    }
    // A failed write is dropped: the report is a by-product of the run.
    (void)writeFileAtomically(file, *text);
} catch (const std::exception& error) {
    DevLog::log(DevLog::Level::warn, "placement", std::string("placement report not written: ") + error.what());
}

} // namespace rediv::OverlayPlacement
