#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/project_date.h"
#include "words/effective_words.h"
#include "words/project_word_sets.h"
#include "words/word_set.h"

namespace rediv {

// The failures of the word sets, with the texts the user reads.
namespace WordSetFailure {
// "อ่านไฟล์ชุดคำไม่ได้: <detail>"
Error unreadable(std::string_view detail);
// "ไม่พบชุดคำนี้"
Error notFound();
// "ชุด ทั่วไป ลบไม่ได้ ปิดไว้แทนได้"
Error cannotDeleteGeneral();
// "บันทึกชุดคำไม่สำเร็จ: <detail>": a write of the store or of an exchange
// file failed, so the caller never reports a change that is not on disk.
Error writeFailed(std::string_view detail);
} // namespace WordSetFailure

// The user's word sets: one "<id>.json" a set in `setsDir`; the general set's
// fixes live in the word memory file, its other fields in "general.json".
// No lock is taken; every write replaces one whole file.
class WordSetStore {
public:
    std::filesystem::path generalFixesFile;
    std::filesystem::path setsDir;

    static constexpr std::string_view fileExtension = "tirrowords.json";
    static constexpr std::string_view exchangeFormat = "dizezov-word-set";
    // Import refuses files above this many bytes.
    static constexpr std::size_t importLimit = 4'000'000;

    // The word memory of the app's data folder and "word-sets" beside it.
    static WordSetStore live();
    static WordSetStore inRoot(const std::filesystem::path& root);
    static WordSetStore forMemoryFile(const std::filesystem::path& generalFixesFile);

    // 1 to 64 of A-Z, a-z, 0-9 and "-".
    static bool isValidID(std::string_view id);

    // The general set first, then every readable set by date, then name.
    std::vector<WordSet> all() const;
    std::optional<WordSet> set(std::string_view id) const;
    WordSet general() const;
    std::optional<WordSet> readSet(std::string_view id) const;
    [[nodiscard]] Result<void> write(const WordSet& set) const;

    std::string uniqueName(std::string_view base, const std::optional<std::string>& excluding) const;
    [[nodiscard]] Result<WordSet> create(std::string_view name, std::string_view category, bool enabled = true,
                                         ProjectDate now = projectNow()) const;
    // The set as written, or none when there is no such set. A file that is
    // read back with members it could not read is moved aside before writing.
    [[nodiscard]] Result<std::optional<WordSet>> update(std::string_view id,
                                                        const std::function<void(WordSet&)>& change) const;
    [[nodiscard]] Result<void> trash(std::string_view id) const;
    // The id of the set that got the fix, or none when it was not worth keeping.
    [[nodiscard]] Result<std::optional<std::string>> record(std::string_view from, std::string_view to,
                                                            const std::vector<std::string>& near,
                                                            const std::optional<std::string>& into) const;
    EffectiveWords effective(const std::optional<ProjectWordSets>& choice) const;

    // The exchange file ".tirrowords.json".
    [[nodiscard]] Result<void> exportSet(std::string_view id, const std::filesystem::path& destination) const;
    [[nodiscard]] Result<WordSet> importSet(const std::filesystem::path& from, ProjectDate now = projectNow()) const;

private:
    struct Read;
    std::optional<Read> readFile(const std::filesystem::path& file) const;
};

} // namespace rediv
