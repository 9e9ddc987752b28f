#include "app/media_job_modes.h"

#include <algorithm>

#include "media/ffmpeg_lines.h"
#include "media/preview_proxy.h"

namespace rediv::PreviewProxy {

int run(const std::vector<std::string>& args) {
    const auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end() || at + 1 == args.end()) {
        write(JSONObject{{"type", "done"}, {"ok", false}, {"message", "no file"}});
        return 2;
    }
    const Outcome outcome = make(*(at + 1), AppRuntime::current(), [](double fraction) {
        write(JSONObject{{"type", "progress"}, {"fraction", FFmpegLines::rounded(fraction, 2)}});
    });
    if (outcome.isReady()) {
        write(JSONObject{{"type", "done"}, {"ok", true}, {"path", outcome.file->string()}});
        return 0;
    }
    write(JSONObject{{"type", "done"}, {"ok", false}, {"message", outcome.message}});
    return 1;
}

} // namespace rediv::PreviewProxy
