#include "mcp/sound_read_tools.h"

#include <set>

#include "runtime/kit_linker.h"
#include "base/url.h"
#include "mcp/project_read_tools.h"
#include "mcp/sound_lengths.h"
#include "sound/sound_library.h"
#include "timeline/timeline_document.h"

namespace rediv::SoundReadTools {
namespace {

constexpr double kProbeBudget = 15;
constexpr int kProbeWidth = 8;

// The standardised paths of every segment's source file, on every track.
std::set<std::string> usedFiles(const TimelineDocument& timeline) {
    std::set<std::string> used;
    for (const TimelineTrack& track : timeline.tracks) {
        for (const TimelineSegment& segment : track.segments) {
            std::optional<URL> url = URL::parse(segment.sourceURL);
            if (url && (url->isFileURL() || url->scheme().empty()))
                used.insert(standardizedPath(url->path()).string());
        }
    }
    return used;
}

MCPJSON strings(const std::vector<std::string>& texts) {
    MCPJSON list = MCPJSON::array();
    for (const std::string& text : texts)
        list.push(text);
    return list;
}

MCPJSON commonEntry(const std::filesystem::path& url, const std::string& name, bool favorite,
                    const std::vector<std::string>& tags, const std::map<std::filesystem::path, double>& lengths,
                    const std::set<std::string>* used) {
    MCPJSON entry = MCPJSON::object();
    entry["name"] = name;
    entry["path"] = url.string();
    entry["favorite"] = favorite;
    entry["tags"] = strings(tags);
    if (auto length = lengths.find(url); length != lengths.end()) {
        if (std::optional<std::int64_t> ms = ProjectReadTools::milliseconds(length->second))
            entry["duration_ms"] = *ms;
    }
    if (used)
        entry["used"] = used->count(standardizedPath(url).string()) > 0;
    return entry;
}

} // namespace

MCPJSON listSounds(const std::filesystem::path& kitRoot, std::string_view kind, const TimelineDocument* timeline,
                   SoundLengths* lengths) {
    const bool wantEffects = kind != "music";
    const bool wantMusic = kind != "sfx";
    const std::vector<SoundEffect> effects = wantEffects ? SoundLibrary::scan(kitRoot) : std::vector<SoundEffect>{};
    const std::vector<MusicBed> music = wantMusic ? SoundLibrary::scanMusic(kitRoot) : std::vector<MusicBed>{};

    std::map<std::filesystem::path, double> known;
    if (lengths) {
        std::vector<std::filesystem::path> files;
        for (const SoundEffect& effect : effects)
            files.push_back(effect.url);
        for (const MusicBed& bed : music)
            files.push_back(bed.url);
        known = lengths->seconds(files, kProbeBudget, kProbeWidth);
    }
    std::optional<std::set<std::string>> used;
    if (timeline)
        used = usedFiles(*timeline);
    const std::set<std::string>* usedSet = used ? &*used : nullptr;

    MCPJSON out = MCPJSON::object();
    if (wantEffects) {
        MCPJSON list = MCPJSON::array();
        for (const SoundEffect& effect : effects) {
            MCPJSON entry = commonEntry(effect.url, effect.name, effect.isFavorite, effect.tags, known, usedSet);
            entry["category"] = std::string(rawValue(effect.category));
            entry["category_label"] = std::string(soundCategoryLabel(effect.category));
            entry["sample"] = effect.isSample;
            entry["cleared"] = effect.isCleared;
            entry["keywords"] = strings(effect.keywords);
            list.push(std::move(entry));
        }
        out["sfx"] = std::move(list);
    }
    if (wantMusic) {
        MCPJSON list = MCPJSON::array();
        for (const MusicBed& bed : music)
            list.push(commonEntry(bed.url, bed.name, bed.isFavorite, bed.tags, known, usedSet));
        out["music"] = std::move(list);
    }
    return out;
}

} // namespace rediv::SoundReadTools
