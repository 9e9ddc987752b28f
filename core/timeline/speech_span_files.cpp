#include "timeline/speech_span_files.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "base/text_case.h"

namespace rediv::SpeechSpanFiles {

namespace fs = std::filesystem;

std::optional<fs::path> transcriptFile(const fs::path& source, const fs::path& projectDir) {
    const fs::path folder = projectDir / "analyze" / "transcripts";
    const std::string stem = source.filename().stem().string();
    std::error_code error;
    const fs::path exact = folder / (stem + ".json");
    if (fs::exists(exact, error))
        return exact;

    // A folder listing has no stable order on Linux: names are sorted first,
    // so the same folder always gives the same answer.
    std::vector<std::string> names;
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::string wanted = lowercased(stem);
    for (const std::string& name : names) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0)
            continue;
        if (lowercased(fs::path(name).stem().string()) == wanted)
            return folder / name;
    }
    return std::nullopt;
}

} // namespace rediv::SpeechSpanFiles
