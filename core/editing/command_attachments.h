#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// Reference pictures attached to an edit instruction: shrunk JPEG copies in
// one flat store folder, named by a fresh lower-case UUID and ".jpg". Nothing
// here fails as a whole; problems are reported per file in Thai.
namespace CommandAttachments {

inline constexpr std::size_t maxCount = 4;
inline constexpr std::uintmax_t maxBytes = 26'214'400;
inline constexpr std::int64_t maxSide = 1568;
inline constexpr std::string_view folderName = "attachments";
inline constexpr std::string_view overrideEnv = "REDIV_COMMAND_ATTACHMENTS_DIR";
inline constexpr std::string_view storeFolder = "command-attachments";
// png jpg jpeg webp heic heif gif tiff tif bmp, compared in lower case.
const std::vector<std::string>& extensions();

// Writes a shrunk JPEG of `source` at `destination` (longest side at most
// `side`) and says whether it did.
using Shrink = std::function<bool(const std::filesystem::path& source, const std::filesystem::path& destination,
                                  std::int64_t side)>;

struct Intake {
    std::vector<std::filesystem::path> added;
    std::vector<std::string> problems; // in input order, the limit text last

    // The problems joined by " · ", or nothing when there are none.
    std::optional<std::string> message() const;
    friend bool operator==(const Intake&, const Intake&) = default;
};

// The store: the folder named by REDIV_COMMAND_ATTACHMENTS_DIR when it is set
// and not empty, else "command-attachments" in the data root. Not created.
std::filesystem::path defaultStore();

// Takes pictures into the store; `existing` pictures already count against
// the limit of four. Source files are never changed.
Intake add(const std::vector<std::filesystem::path>& pictures, std::size_t existing,
           const std::filesystem::path& store, const Shrink& shrink);
// The standard shrink: a JPEG still at quality 0.85.
bool liveShrink(const std::filesystem::path& source, const std::filesystem::path& destination, std::int64_t side);

// Removes the store's copies (lower-case UUID + ".jpg") not named in
// `keeping` and says how many it removed; any other file stays.
std::size_t cleanup(const std::filesystem::path& store, const std::set<std::string>& keeping);

// Copies the first four existing pictures into the run folder's
// "attachments" as ref-1.<ext>, ref-2.<ext> … and gives the copies.
std::vector<std::filesystem::path> stage(const std::vector<std::filesystem::path>& pictures,
                                         const std::filesystem::path& runFolder);

// The agent prompt's block for staged pictures; empty for none.
std::string promptBlock(const std::vector<std::filesystem::path>& pictures);

} // namespace CommandAttachments

// The last commands (newest first, at most six after `remember`) with the
// names of their stored pictures; its holder keeps it as one text (`raw`).
struct CommandHistory {
    struct Entry {
        std::string text; // line feeds turned into spaces
        std::vector<std::string> images;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr std::size_t limit = 6;
    std::vector<Entry> entries;

    // From the JSON array `raw`, else the non-empty lines of `legacy`.
    static CommandHistory read(std::string_view raw, std::string_view legacy = {});
    // The compact JSON array of the entries; "[]" when it cannot be written.
    std::string raw() const;
    void remember(const std::string& text, const std::vector<std::filesystem::path>& images);
    std::set<std::string> imageNames() const;
    // The entry's pictures that still exist in the store, in order.
    static std::vector<std::filesystem::path> images(const Entry& entry, const std::filesystem::path& store);

    friend bool operator==(const CommandHistory&, const CommandHistory&) = default;
};

} // namespace rediv
