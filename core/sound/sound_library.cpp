#include "sound/sound_library.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unicode/coll.h>
#include <unicode/unistr.h>

#include "platform/file_util.h"
#include "base/graphemes.h"
#include "base/json_value.h"
#include "runtime/kit_locator.h"
#include "sound/sound_favorites.h"
#include "sound/starter_sound_pack.h"

namespace rediv::SoundLibrary {
namespace fs = std::filesystem;
namespace {

std::string lowerASCII(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return text;
}

// Every regular file below `root`, hidden entries (and what is inside hidden
// folders) skipped; a folder that cannot be listed gives nothing.
std::vector<fs::path> walk(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".")) {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    return files;
}

bool hasMusicComponent(const fs::path& file) {
    for (const fs::path& part : file) {
        if (part == "music")
            return true;
    }
    return false;
}

std::vector<std::string> hyphenPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dash = std::min(text.find('-', start), text.size());
        if (dash > start)
            pieces.emplace_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    return pieces;
}

// A whole number as a decimal integer reads it: an optional sign and digits.
bool readsAsInteger(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string spacedFolderName(const fs::path& folder) {
    std::string name = folder.filename().string();
    std::replace(name.begin(), name.end(), '-', ' ');
    return name;
}

// "whoosh fast 3" for whoosh-fast/sfx/3-x.mp3, "whoosh fast · swoosh" for
// whoosh-fast/sfx/swoosh.mp3; the plain stem elsewhere.
std::string userEffectName(const fs::path& file) {
    const std::string stem = file.stem().string();
    const fs::path parent = file.parent_path();
    if (parent.filename() != "sfx")
        return stem;
    const std::string words = spacedFolderName(parent.parent_path());
    const std::vector<std::string> pieces = hyphenPieces(stem);
    if (!pieces.empty() && readsAsInteger(pieces.front()))
        return words + " " + pieces.front();
    return words + " · " + stem;
}

struct Folder {
    fs::path path;
    bool isSample = false;
};

class NameOrder {
public:
    NameOrder() {
        UErrorCode status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            m_collator.reset();
            return;
        }
        m_collator->setStrength(icu::Collator::SECONDARY);
        m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }

    bool less(std::string_view a, std::string_view b) const {
        if (!m_collator)
            return lowerASCII(std::string(a)) < lowerASCII(std::string(b));
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = m_collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        return U_SUCCESS(status) && order == UCOL_LESS;
    }

private:
    std::unique_ptr<icu::Collator> m_collator;
};

// Titles of downloaded songs from the folder's "meta.json", by file name.
using TitleCache = std::map<fs::path, std::map<std::string, std::string>>;

const std::map<std::string, std::string>& folderTitles(TitleCache& cache, const fs::path& folder) {
    auto [it, fresh] = cache.try_emplace(folder);
    if (!fresh)
        return it->second;
    Result<std::string> bytes = readFileBytes(folder / "meta.json");
    Result<JSONValue> value = bytes ? parseJSON(*bytes) : Result<JSONValue>(Error::notFound("no meta.json"));
    const JSONValue* results = value && value->isObject() ? value->find("results") : nullptr;
    if (!results || !results->isArray())
        return it->second;
    for (const JSONValue& result : results->asArray()) {
        if (!result.isObject())
            return it->second = {};
    }
    for (const JSONValue& result : results->asArray()) {
        const JSONValue* file = result.find("file");
        const JSONValue* title = result.find("title");
        if (!file || !file->isString() || !title || !title->isString())
            continue;
        std::string text(trimBlanks(title->asString()));
        if (Graphemes::count(text) < 2)
            continue;
        const JSONValue* artist = result.find("artist");
        if (!artist || !artist->isString())
            artist = result.find("author");
        if (artist && artist->isString() && !artist->asString().empty())
            text += " · " + artist->asString();
        it->second[fs::path(file->asString()).filename().string()] = std::move(text);
    }
    return it->second;
}

std::string musicName(const fs::path& file, TitleCache& titles) {
    const std::map<std::string, std::string>& known = folderTitles(titles, file.parent_path());
    if (auto title = known.find(file.filename().string()); title != known.end())
        return title->second;
    const std::string base = file.stem().string();
    const fs::path parent = file.parent_path();
    if (parent.filename() != "music")
        return base;
    const fs::path grandparent = parent.parent_path();
    if (grandparent.filename() == "my-music")
        return base;
    const std::string pack = spacedFolderName(grandparent);
    const std::vector<std::string> pieces = hyphenPieces(base);
    const std::string first = pieces.empty() ? std::string() : pieces.front();
    if (readsAsInteger(first))
        return pack + " " + first;
    return pack + " · " + base;
}

} // namespace

bool isAudio(const fs::path& file) {
    std::string extension = file.extension().string();
    if (extension.empty())
        return false;
    extension = lowerASCII(extension.substr(1));
    for (std::string_view known : {"mp3", "wav", "m4a", "aif", "aiff", "caf"}) {
        if (extension == known)
            return true;
    }
    return false;
}

bool standardLess(std::string_view a, std::string_view b) { return NameOrder().less(a, b); }

std::vector<SoundEffect> scan(const fs::path& kitRoot) {
    const SoundFavorites favorites = SoundFavorites::load(kitRoot);
    std::vector<Folder> folders;
    for (const fs::path& dir : AssetPool::sampleSoundDirs(kitRoot))
        folders.push_back({dir, true});
    folders.push_back({AssetPool::root(kitRoot), false});

    std::vector<SoundEffect> effects;
    for (const Folder& folder : folders) {
        std::optional<StarterSoundPack> pack;
        bool cleared = false;
        if (folder.isSample) {
            pack = StarterSoundPack::load(folder.path);
            cleared = (pack && pack->isCC0()) || folder.path.filename() == "starter-cc0";
        }
        const auto manifest = pack ? pack->sounds() : std::map<std::string, const StarterSoundPack::Sound*>{};
        for (const fs::path& file : walk(folder.path)) {
            if (!isAudio(file) || hasMusicComponent(file))
                continue;
            SoundEffect effect;
            effect.url = file;
            effect.name = folder.isSample ? file.stem().string() : userEffectName(file);
            effect.isSample = folder.isSample;
            effect.isCleared = cleared;
            if (const SoundFavorite* favorite = favorites.entry(file)) {
                effect.isFavorite = true;
                effect.tags = favorite->tags;
            }
            const std::string displayName = effect.name;
            if (auto entry = manifest.find(file.filename().string()); entry != manifest.end()) {
                const StarterSoundPack::Sound& sound = *entry->second;
                effect.name = sound.name;
                effect.category = soundCategoryFromRaw(sound.category).value_or(guessSoundCategory(displayName));
                effect.keywords.push_back(sound.id);
                effect.keywords.insert(effect.keywords.end(), sound.keywords.begin(), sound.keywords.end());
            } else {
                effect.category = guessSoundCategory(displayName);
            }
            effects.push_back(std::move(effect));
        }
    }
    const NameOrder order;
    std::stable_sort(effects.begin(), effects.end(), [&](const SoundEffect& a, const SoundEffect& b) {
        if (a.category != b.category)
            return a.category < b.category;
        return order.less(a.name, b.name);
    });
    return effects;
}

std::vector<MusicBed> scanMusic(const fs::path& kitRoot) {
    const fs::path root = AssetPool::root(kitRoot);
    const SoundFavorites favorites = SoundFavorites::load(kitRoot);
    TitleCache titles;
    std::vector<MusicBed> beds;
    for (const fs::path& file : walk(root)) {
        if (!isAudio(file) || !hasMusicComponent(file))
            continue;
        MusicBed bed;
        bed.url = file;
        bed.name = musicName(file, titles);
        if (const SoundFavorite* favorite = favorites.entry(file)) {
            bed.isFavorite = true;
            bed.tags = favorite->tags;
        }
        beds.push_back(std::move(bed));
    }
    const NameOrder order;
    std::stable_sort(beds.begin(), beds.end(), [&](const MusicBed& a, const MusicBed& b) {
        if (a.isFavorite != b.isFavorite)
            return a.isFavorite;
        return order.less(a.name, b.name);
    });
    return beds;
}

} // namespace rediv::SoundLibrary
