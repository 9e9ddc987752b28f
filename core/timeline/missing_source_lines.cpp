#include "timeline/missing_source_lines.h"

#include <algorithm>
#include <cstdio>

#include "base/url.h"

namespace rediv::MissingSourceLines {
namespace {

std::string seconds(double t) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", t);
    return std::string(text) + " วิ";
}

// The folder of a file URL as a path: the path without its last component.
std::string folderOf(const URL& url) {
    const std::string path = url.path();
    const std::size_t slash = path.find_last_of('/', path.size() > 1 && path.back() == '/' ? path.size() - 2 : std::string::npos);
    if (slash == std::string::npos)
        return path;
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::vector<std::string> lines(const std::vector<Hit>& hits) {
    std::vector<std::vector<const Hit*>> groups;
    for (const Hit& hit : hits) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const std::vector<const Hit*>& g) { return g.front()->url == hit.url; });
        if (group == groups.end())
            groups.push_back({&hit});
        else
            group->push_back(&hit);
    }
    std::vector<std::string> out;
    for (const std::vector<const Hit*>& group : groups) {
        double earliest = group.front()->at;
        for (const Hit* hit : group)
            earliest = std::min(earliest, hit->at);
        const std::string place = group.size() == 1
                                      ? " (ที่ " + seconds(earliest) + ")"
                                      : " (" + std::to_string(group.size()) + " จุด เริ่มที่ " + seconds(earliest) + ")";
        const URL url{group.front()->url};
        out.push_back("• " + url.lastPathComponent() + place + " — " + group.front()->reason + "\n   " + folderOf(url));
    }
    return out;
}

} // namespace rediv::MissingSourceLines
