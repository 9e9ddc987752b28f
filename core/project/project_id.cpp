#include "project/project_id.h"

#include <algorithm>
#include <random>

#include "base/content_hash.h"

namespace rediv::ProjectID {
namespace {

bool hasControlCharacter(std::string_view id) {
    return std::any_of(id.begin(), id.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

bool isValid(std::string_view id) {
    if (id.empty() || id.front() == '.')
        return false;
    return id.find('/') == std::string_view::npos && id.find('\\') == std::string_view::npos;
}

Result<std::filesystem::path> resolve(const std::filesystem::path& projectsDir, std::string_view id) {
    if (!isValid(id) || hasControlCharacter(id))
        return Error::invalidInput("not a project id: '" + std::string(id.substr(0, 80)) + "'");
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(projectsDir, ec);
    if (ec)
        return Error::io("cannot resolve the projects folder " + projectsDir.string() + ": " + ec.message());
    std::filesystem::path folder = std::filesystem::weakly_canonical(base / std::string(id), ec);
    if (ec)
        return Error::io("cannot resolve project " + std::string(id) + ": " + ec.message());
    if (folder.parent_path() != base)
        return Error::invalidInput("project id '" + std::string(id) + "' does not name a folder in " +
                                   base.string());
    return projectsDir / std::string(id);
}

std::string newID(ProjectDate now) {
    static thread_local std::mt19937 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string id = "rediv-" + fileStamp(now) + "-";
    for (int i = 0; i < 4; ++i)
        id += digits[engine() & 15];
    return id;
}

std::string forClips(const std::vector<std::string>& clipPaths) {
    std::vector<std::string> keys;
    keys.reserve(clipPaths.size());
    for (const std::string& clip : clipPaths) {
        std::error_code ec;
        std::uintmax_t size = std::filesystem::file_size(clip, ec);
        keys.push_back(std::filesystem::path(clip).filename().string() + ":" + std::to_string(ec ? 0 : size));
    }
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            joined += '|';
        joined += keys[i];
    }
    return "rediv-" + sha256Hex(joined).substr(0, 10);
}

} // namespace rediv::ProjectID
