#include "words/word_set_store.h"

#include <algorithm>

#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "platform/recycle_bin.h"
#include "words/word_memory.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSetFileLimit = 64u << 20;

} // namespace

Error WordSetFailure::unreadable(std::string_view detail) {
    return Error::invalidInput("อ่านไฟล์ชุดคำไม่ได้: " + std::string(detail));
}
Error WordSetFailure::notFound() { return Error::notFound("ไม่พบชุดคำนี้"); }
Error WordSetFailure::cannotDeleteGeneral() { return Error::invalidInput("ชุด ทั่วไป ลบไม่ได้ ปิดไว้แทนได้"); }
Error WordSetFailure::writeFailed(std::string_view detail) {
    return Error::io("บันทึกชุดคำไม่สำเร็จ: " + std::string(detail));
}

struct WordSetStore::Read {
    WordSet set;
    bool lostMembers = false;
};

WordSetStore WordSetStore::live() { return forMemoryFile(WordMemory::defaultFile()); }
WordSetStore WordSetStore::inRoot(const fs::path& root) {
    return {root / std::string(WordMemory::fileName), root / "word-sets"};
}
WordSetStore WordSetStore::forMemoryFile(const fs::path& file) { return {file, file.parent_path() / "word-sets"}; }

bool WordSetStore::isValidID(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::optional<WordSetStore::Read> WordSetStore::readFile(const fs::path& file) const {
    Result<std::string> bytes = readFileBytes(file, kSetFileLimit);
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json)
        return std::nullopt;
    Result<WordSet::Decoded> decoded = WordSet::decode(*json);
    if (!decoded)
        return std::nullopt;
    return Read{std::move(decoded->set), decoded->lostMembers};
}

WordSet WordSetStore::general() const {
    WordSet set = WordSet::newGeneral();
    if (std::optional<Read> stored = readFile(setsDir / "general.json")) {
        if (!trimBlanks(stored->set.name).empty())
            set.name = stored->set.name;
        if (!stored->set.category.empty())
            set.category = stored->set.category;
        set.enabled = stored->set.enabled;
        set.names = stored->set.names;
        set.createdAt = stored->set.createdAt;
    }
    set.fixes = WordMemory::load(generalFixesFile);
    return set;
}

std::optional<WordSet> WordSetStore::readSet(std::string_view id) const {
    if (!isValidID(id))
        return std::nullopt;
    std::optional<Read> read = readFile(setsDir / (std::string(id) + ".json"));
    if (!read)
        return std::nullopt;
    read->set.id = std::string(id);
    if (read->set.name.empty())
        read->set.name = "ชุดคำ";
    return std::move(read->set);
}

std::vector<WordSet> WordSetStore::all() const {
    std::vector<WordSet> sets{general()};
    std::vector<std::string> ids;
    std::error_code ec;
    for (fs::directory_iterator it(setsDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".json"))
            continue;
        std::string id = name.substr(0, name.size() - 5);
        if (id != WordSet::generalID && isValidID(id))
            ids.push_back(std::move(id));
    }
    // The folder's own order is arbitrary here: code-point order stands in
    // for it where dates and names tie.
    std::sort(ids.begin(), ids.end());
    std::vector<WordSet> named;
    for (const std::string& id : ids) {
        if (std::optional<WordSet> set = readSet(id))
            named.push_back(std::move(*set));
    }
    std::stable_sort(named.begin(), named.end(), [](const WordSet& a, const WordSet& b) {
        const ProjectDate da = a.createdAt.value_or(ProjectDate::min());
        const ProjectDate db = b.createdAt.value_or(ProjectDate::min());
        if (da != db)
            return da < db;
        return WordText::less(a.name, b.name);
    });
    sets.insert(sets.end(), std::make_move_iterator(named.begin()), std::make_move_iterator(named.end()));
    return sets;
}

std::optional<WordSet> WordSetStore::set(std::string_view id) const {
    if (id == WordSet::generalID)
        return general();
    return readSet(id);
}

Result<void> WordSetStore::write(const WordSet& set) const {
    std::error_code ec;
    fs::create_directories(setsDir, ec);
    if (!isValidID(set.id))
        return WordSetFailure::writeFailed("id " + set.id);
    WordSet stored = set;
    if (set.isGeneral()) {
        if (Result<void> saved = WordMemory::save(set.fixes, generalFixesFile); !saved)
            return WordSetFailure::writeFailed(saved.error().message);
        stored.fixes.clear();
    }
    Result<std::string> text = writeJSON(stored.encode(), {.pretty = true});
    if (!text)
        return WordSetFailure::writeFailed(text.error().message);
    if (Result<void> written = writeFileAtomically(setsDir / (set.id + ".json"), *text); !written)
        return WordSetFailure::writeFailed(written.error().message);
    return {};
}

std::string WordSetStore::uniqueName(std::string_view base, const std::optional<std::string>& excluding) const {
    std::vector<std::string> taken;
    for (const WordSet& set : all()) {
        if (!excluding || set.id != *excluding)
            taken.push_back(set.name);
    }
    auto isTaken = [&](const std::string& name) {
        return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return WordText::same(t, name); });
    };
    std::string name(base);
    for (int n = 2; isTaken(name); ++n)
        name = std::string(base) + "-" + std::to_string(n);
    return name;
}

Result<WordSet> WordSetStore::create(std::string_view name, std::string_view category, bool enabled,
                                     ProjectDate now) const {
    std::string trimmed = WordText::trimmed(name);
    if (trimmed.empty())
        trimmed = "ชุดคำใหม่";
    WordSet set;
    set.id = WordSet::newID();
    set.name = uniqueName(trimmed, std::nullopt);
    set.category = std::string(category);
    set.enabled = enabled;
    set.createdAt = now;
    set.tidy();
    if (Result<void> written = write(set); !written)
        return written.error();
    return set;
}

Result<std::optional<WordSet>> WordSetStore::update(std::string_view id,
                                                    const std::function<void(WordSet&)>& change) const {
    WordSet set;
    if (id == WordSet::generalID) {
        const fs::path file = setsDir / "general.json";
        if (pathExists(file)) {
            std::optional<Read> read = readFile(file);
            if (!read || read->lostMembers)
                (void)WordMemory::moveAside(file);
        }
        set = general();
        if (WordMemory::isUndecodable(generalFixesFile))
            (void)WordMemory::moveAside(generalFixesFile);
        set.fixes = WordMemory::load(generalFixesFile);
    } else {
        if (!isValidID(id))
            return std::optional<WordSet>();
        const fs::path file = setsDir / (std::string(id) + ".json");
        if (!pathExists(file))
            return std::optional<WordSet>();
        std::optional<Read> read = readFile(file);
        if (!read) {
            (void)WordMemory::moveAside(file);
            return std::optional<WordSet>();
        }
        if (read->lostMembers)
            (void)WordMemory::moveAside(file);
        set = std::move(read->set);
        if (set.name.empty())
            set.name = "ชุดคำ";
    }
    change(set);
    set.id = std::string(id);
    set.tidy();
    if (Result<void> written = write(set); !written)
        return written.error();
    return std::optional<WordSet>(std::move(set));
}

Result<void> WordSetStore::trash(std::string_view id) const {
    if (id == WordSet::generalID)
        return WordSetFailure::cannotDeleteGeneral();
    const fs::path file = setsDir / (std::string(id) + ".json");
    if (!isValidID(id) || !pathExists(file))
        return WordSetFailure::notFound();
    Result<fs::path> moved = mvTrash(file);
    if (!moved)
        return moved.error();
    return {};
}

Result<std::optional<std::string>> WordSetStore::record(std::string_view from, std::string_view to,
                                                        const std::vector<std::string>& near,
                                                        const std::optional<std::string>& into) const {
    if (!WordMemory::isWorthKeeping(from, to))
        return std::optional<std::string>();
    if (into && *into != WordSet::generalID && readSet(*into)) {
        Result<std::optional<WordSet>> updated =
            update(*into, [&](WordSet& set) { WordMemory::recordFix(from, to, near, set.fixes); });
        if (!updated)
            return updated.error();
        if (*updated)
            return std::optional<std::string>(*into);
    }
    if (Result<void> recorded = WordMemory::record(from, to, near, generalFixesFile); !recorded)
        return WordSetFailure::writeFailed(recorded.error().message);
    return std::optional<std::string>(std::string(WordSet::generalID));
}

EffectiveWords WordSetStore::effective(const std::optional<ProjectWordSets>& choice) const {
    return EffectiveWords::merge(all(), choice);
}

} // namespace rediv
