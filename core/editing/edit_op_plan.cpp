#include "editing/edit_op_plan.h"

#include <unordered_set>

#include "base/text_case.h"
#include "base/url.h"
#include "media/media_info.h"

namespace rediv {
namespace {


} // namespace

std::vector<std::string> EditOpPlan::unsupported() const {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const std::vector<std::string>* list : {&agentUnsupported, &skipped}) {
        for (const std::string& text : *list) {
            if (seen.insert(text).second)
                out.push_back(text);
        }
    }
    return out;
}

std::vector<ColorWorkRequest> EditOpPlan::colorRequests() const {
    std::vector<ColorWorkRequest> out;
    for (const ColorMatchRequest& request : colorMatchRequests)
        out.push_back({request});
    for (const ColorAutoRequest& request : colorAutoRequests)
        out.push_back({request});
    return out;
}

void EditOpPlan::clearColorRequests() {
    colorMatchRequests.clear();
    colorAutoRequests.clear();
}

std::function<std::optional<std::string>(const std::string&)>
EditOpContext::clipLookup(std::vector<std::string> clipURLs) {
    return [clips = std::move(clipURLs)](const std::string& name) -> std::optional<std::string> {
        const std::string wanted = lowercased(name);
        for (const std::string& clip : clips) {
            const std::string file = URL{clip}.lastPathComponent();
            const std::size_t dot = file.rfind('.');
            const std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
            if (lowercased(stem) == wanted || lowercased(file) == wanted)
                return clip;
        }
        return std::nullopt;
    };
}

std::optional<double> EditOpContext::loadDuration(const std::string& url) {
    const URL parsed{url};
    return MediaInfo::duration(parsed.isFileURL() ? parsed.path() : url);
}

} // namespace rediv
