#include "project/project_duplicate.h"
#include "platform/file_util.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cerrno>
#include <pcre2.h>
#include <sys/stat.h>

#include "base/json_value.h"
#include "base/url.h"
#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/project_header.h"
#include "project/project_id.h"
#include "project/project_repository.h"
#include "project/project_store.h"

namespace rediv::ProjectDuplicate {
namespace fs = std::filesystem;
namespace {

// A compiled pattern and its matches; the code is freed with the object.
class Pattern {
public:
    explicit Pattern(const std::string& source, std::uint32_t options = PCRE2_UTF | PCRE2_UCP) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options, &error, &offset,
                               nullptr);
    }
    ~Pattern() { pcre2_code_free(m_code); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Every match from `start` on, as the offsets of group 0 and group 1.
    struct Match {
        std::size_t begin, end, groupBegin, groupEnd;
    };
    std::vector<Match> all(std::string_view text, bool firstOnly = false) const {
        std::vector<Match> out;
        if (m_code == nullptr)
            return out;
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code, nullptr);
        std::size_t at = 0;
        while (at <= text.size()) {
            int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), at, 0, data, nullptr);
            if (rc < 0)
                break;
            PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
            Match match{v[0], v[1], rc > 1 ? v[2] : v[0], rc > 1 ? v[3] : v[0]};
            out.push_back(match);
            if (firstOnly)
                break;
            at = v[1] > v[0] ? v[1] : v[1] + 1;
        }
        pcre2_match_data_free(data);
        return out;
    }

private:
    pcre2_code* m_code = nullptr;
};

const Pattern& suffixPattern() {
    static const Pattern pattern("\\s*\\(ตัดใหม่\\s*(\\d+)\\)\\s*$");
    return pattern;
}

std::string escapeLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Replaces `from` where it is followed by "/", "\", a double quote or the end.
std::string replaceFolder(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        std::size_t found = text.find(from, at);
        if (found == std::string::npos)
            break;
        std::size_t after = found + from.size();
        bool boundary = after == text.size() || text[after] == '/' || text[after] == '\\' || text[after] == '"';
        if (!boundary) {
            out.append(text, at, found + 1 - at);
            at = found + 1;
            continue;
        }
        out.append(text, at, found - at);
        out += to;
        at = after;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::vector<std::string> splitPieces(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        std::string_view piece = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (!piece.empty())
            pieces.emplace_back(piece);
        if (slash == std::string_view::npos)
            break;
        at = slash + 1;
    }
    return pieces;
}

Error copyFailed(const std::string& reason) {
    return Error::io("คัดลอกไฟล์ไม่สำเร็จ: " + reason + " — ไม่ได้แตะโปรเจกต์เดิม");
}

std::string markerText(const Marker& marker) {
    JSONValue json = JSONValue::object();
    json["source_id"] = marker.sourceID;
    json["source_name"] = marker.sourceName;
    json["source_dir"] = marker.sourceDir;
    json["created_at"] = isoDateText(marker.createdAt);
    json["copied_files"] = marker.copiedFiles;
    json["rewritten_files"] = marker.rewrittenFiles;
    return *writeJSON(json, {true, false});
}

// Copies what the copy rule keeps and rewrites the JSON files' paths; the
// counts go into `result`.
Result<void> copyInto(const fs::path& source, const fs::path& newDir, const std::set<std::string>& clipNames,
                      RunResult& result) {
    std::error_code ec;
    fs::path root = fs::canonical(source, ec);
    if (ec)
        return copyFailed("เปิดโฟลเดอร์ต้นทางไม่ได้");
    std::vector<std::string> jsonFiles;
    std::string rootText = root.string();
    // A sub-folder that cannot be listed is skipped; the rest is still copied.
    std::optional<Error> failure;
    Result<void> walked = walkTree(root, [&](const fs::directory_entry& item) {
        if (failure)
            return;
        const fs::path& entry = item.path();
        std::error_code entryError;
        fs::file_status link = fs::symlink_status(entry, entryError);
        if (entryError || fs::is_symlink(link) || !fs::is_regular_file(link))
            return; // links are never copied; folders are walked, not copied
        fs::path real = fs::canonical(entry, entryError);
        if (entryError || !real.string().starts_with(rootText + "/"))
            return;
        std::string relative = real.string().substr(rootText.size() + 1);
        if (!isCopied(relative, clipNames))
            return;
        fs::path target = newDir / relative;
        fs::create_directories(target.parent_path(), entryError);
        if (entryError) {
            failure = copyFailed(entryError.message());
            return;
        }
        if (!fs::copy_file(real, target, fs::copy_options::none, entryError) || entryError) {
            failure = copyFailed(entryError ? entryError.message() : "copy " + relative);
            return;
        }
        result.copiedFiles += 1;
        std::uintmax_t bytes = fs::file_size(real, entryError);
        result.logicalBytes += entryError ? 0 : static_cast<std::int64_t>(bytes);
        std::string extension = fs::path(relative).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".json" || extension == ".jsonl")
            jsonFiles.push_back(relative);
    });
    if (!walked)
        return copyFailed("เปิดโฟลเดอร์ต้นทางไม่ได้");
    if (failure)
        return *failure;
    std::string oldID = (source.has_filename() ? source : source.parent_path()).filename().string();
    std::vector<std::string> oldDirs{source.string(), rootText};
    for (const std::string& relative : jsonFiles) {
        fs::path target = newDir / relative;
        Result<std::string> bytes = readFileBytes(target);
        if (!bytes || bytes->find(oldID) == std::string::npos)
            continue;
        std::string rewritten = rewritePaths(*bytes, oldID, oldDirs, newDir.string());
        if (rewritten == *bytes)
            continue;
        if (!parseJSON(rewritten).ok() && !relative.ends_with(".jsonl"))
            continue;
        if (Result<void> written = AtomicFile::replace(target, rewritten); !written)
            return copyFailed(written.error().message);
        result.rewritten.push_back(relative);
        result.rewrittenBytes += static_cast<std::int64_t>(rewritten.size());
    }
    std::sort(result.rewritten.begin(), result.rewritten.end());
    return {};
}

} // namespace

std::string stripSuffix(std::string_view name) {
    std::string trimmed = std::string(trimWhitespace(name));
    std::vector<Pattern::Match> match = suffixPattern().all(trimmed, true);
    if (match.empty())
        return trimmed;
    return std::string(trimWhitespace(std::string_view(trimmed).substr(0, match[0].begin)));
}

std::optional<std::int64_t> recutNumber(std::string_view name) {
    std::string trimmed = std::string(trimWhitespace(name));
    std::vector<Pattern::Match> match = suffixPattern().all(trimmed, true);
    if (match.empty())
        return std::nullopt;
    std::string digits = trimmed.substr(match[0].groupBegin, match[0].groupEnd - match[0].groupBegin);
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt; // digits of other scripts
        if (value > (INT64_MAX - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string recutName(std::string_view name, const std::vector<std::string>& existing) {
    std::string base = stripSuffix(name);
    std::int64_t highest = 0;
    for (const std::string& other : existing) {
        if (stripSuffix(other) != base)
            continue;
        if (std::optional<std::int64_t> number = recutNumber(other); number && *number > highest)
            highest = *number;
    }
    // A base already numbered with the largest 64-bit integer has no next
    // number: the copy takes that number again rather than wrapping round.
    std::int64_t next = highest == INT64_MAX ? highest : highest + 1;
    return base + " (ตัดใหม่ " + std::to_string(next) + ")";
}

bool isCopied(std::string_view relativePath, const std::set<std::string>& clipNames) {
    std::vector<std::string> pieces = splitPieces(relativePath);
    if (pieces.empty())
        return false;
    for (const std::string& piece : pieces) {
        if (piece.starts_with("."))
            return false;
    }
    const std::string& first = pieces.front();
    if (first == "analyze" || first == "broll")
        return pieces.size() >= 2;
    if (first == "cache")
        return pieces.size() >= 2 && !pieces.back().starts_with("timeline-backup-");
    if (first == "work" && pieces.size() >= 2) {
        if (pieces[1] == "words" || pieces[1] == "speakers")
            return pieces.size() >= 3;
        if (pieces[1] == "audio" && pieces.size() == 3 && pieces[2].ends_with(".wav"))
            return clipNames.contains(pieces[2].substr(0, pieces[2].size() - 4));
        return false;
    }
    if (pieces.size() == 1)
        return first == "broll-suggestions.json" || first == "broll-note.txt" || first == "broll-rejected.json";
    return false;
}

std::vector<std::string> pathForms(const std::string& path) {
    std::error_code ec;
    std::string url = URL::fileURL(path).absoluteString;
    if (fs::is_directory(path, ec) && !url.ends_with('/'))
        url += '/';
    std::vector<std::string> forms{path, replaceAll(path, "/", "\\/"), url, replaceAll(url, "/", "\\/")};
    if (path.find('\\') != std::string::npos) {
        forms.push_back(replaceAll(path, "\\", "\\\\"));
        forms.push_back(replaceAll(path, "\\", "/"));
    }
    return forms;
}

std::set<std::string> discoverDirs(std::string_view text, std::string_view id, HostPlatform platform) {
    std::string drive = platform == HostPlatform::windows ? "(?:[A-Za-z]:)?" : "";
    std::string literal = escapeLiteral(id);
    Pattern plain("\"(" + drive + "/[^\"\\\\]*?/" + literal + ")(?=/|\")");
    Pattern escaped("\"(" + drive + "\\\\/(?:[^\"\\\\]|\\\\/)*?\\\\/" + literal + ")(?=\\\\/|\")");
    std::set<std::string> found;
    for (const Pattern::Match& match : plain.all(text))
        found.insert(std::string(text.substr(match.groupBegin, match.groupEnd - match.groupBegin)));
    for (const Pattern::Match& match : escaped.all(text))
        found.insert(replaceAll(std::string(text.substr(match.groupBegin, match.groupEnd - match.groupBegin)), "\\/",
                                "/"));
    return found;
}

std::string rewritePaths(std::string text, std::string_view oldID, const std::vector<std::string>& oldDirs,
                         const std::string& newDir) {
    std::set<std::string> folders;
    for (const std::string& dir : oldDirs) {
        if (!dir.empty() && dir != newDir)
            folders.insert(dir);
    }
    for (const std::string& dir : discoverDirs(text, oldID, HostPlatforms::current()))
        folders.insert(dir);
    folders.erase(newDir);
    std::vector<std::string> newForms = pathForms(newDir);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& folder : folders) {
        std::vector<std::string> oldForms = pathForms(folder);
        for (std::size_t i = 0; i < oldForms.size() && i < newForms.size(); ++i)
            pairs.emplace_back(oldForms[i], newForms[i]);
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.first.size() > b.first.size();
    });
    for (const auto& [from, to] : pairs) {
        if (text.find(from) != std::string::npos)
            text = replaceFolder(text, from, to);
    }
    return text;
}

fs::path markerURL(const fs::path& dir) { return dir / std::string(markerName); }

std::optional<Marker> readMarker(const fs::path& dir) {
    Result<std::string> bytes = readFileBytes(markerURL(dir));
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    auto text = [&](const char* key) -> const std::string* {
        const JSONValue* value = json->find(key);
        return value != nullptr && value->isString() ? &value->asString() : nullptr;
    };
    auto integer = [&](const char* key) -> std::optional<std::int64_t> {
        const JSONValue* value = json->find(key);
        if (value == nullptr || !value->isNumber() || value->asNumber() != static_cast<double>(static_cast<std::int64_t>(value->asNumber())))
            return std::nullopt;
        return static_cast<std::int64_t>(value->asNumber());
    };
    const std::string *id = text("source_id"), *name = text("source_name"), *dirText = text("source_dir"),
                      *created = text("created_at");
    std::optional<std::int64_t> copied = integer("copied_files"), rewritten = integer("rewritten_files");
    if (!id || !name || !dirText || !created || !copied || !rewritten)
        return std::nullopt;
    std::optional<ProjectDate> date = parseISODate(*created);
    if (!date)
        return std::nullopt;
    return Marker{*id, *name, *dirText, *date, *copied, *rewritten};
}

Result<RunResult> run(const fs::path& source, const fs::path& projectsBase, ProjectDate now,
                      const std::optional<std::vector<std::string>>& existingNames) {
    Result<PeekedProject> peeked = ProjectRepository::peek(source);
    if (!peeked)
        return Error::invalidInput("อ่านโปรเจกต์ต้นทางไม่ได้: " + peeked.error().message);
    std::error_code ec;
    if (!fs::exists(ProjectStore::contextFile(source), ec))
        return Error::notFound("โปรเจกต์นี้ยังไม่มีผลวิเคราะห์ — วิเคราะห์ก่อน แล้วค่อยทำสำเนาไปตัดใหม่");
    const RedivProjectFile& from = peeked->file;
    std::string sourceID = (source.has_filename() ? source : source.parent_path()).filename().string();
    std::string displayName = from.name.value_or(sourceID);
    std::vector<std::string> names;
    if (existingNames) {
        names = *existingNames;
    } else {
        for (const ProjectHeader& header : ProjectStore::recentHeaders(projectsBase, 10000, false))
            names.push_back(header.name.value_or(header.id));
    }
    RunResult result;
    result.name = recutName(displayName, names);
    std::set<std::string> clipNames;
    for (const std::string& clip : from.clipPaths)
        clipNames.insert(fs::path(clip).stem().string());

    // The new folder is made exclusively: a folder that appeared under the
    // same id is never taken over, and so never removed on a failure.
    fs::create_directories(projectsBase, ec);
    if (ec)
        return copyFailed(ec.message());
    for (int attempt = 0;; ++attempt) {
        result.dir = projectsBase / ProjectID::newID(now);
        if (::mkdir(result.dir.c_str(), 0755) == 0)
            break;
        if (errno != EEXIST || attempt > 64)
            return copyFailed(Error::fromErrno("mkdir", result.dir.string(), errno).message);
    }
    auto fail = [&](Error error) -> Result<RunResult> {
        std::error_code ignored;
        fs::remove_all(result.dir, ignored);
        return error;
    };
    if (Result<void> copied = copyInto(source, result.dir, clipNames, result); !copied)
        return fail(copied.error());

    RedivProjectFile file;
    file.clipPaths = from.clipPaths;
    file.excludedPaths = from.excludedPaths;
    file.recipe = from.recipe;
    file.mode = from.mode;
    file.wordSets = from.wordSets;
    file.name = result.name;
    file.createdAt = now;
    file.updatedAt = now;
    file.lastPhase = "review";
    if (auto recipe = from.unreadable.values.find("recipe"); recipe != from.unreadable.values.end())
        file.unreadable.values.insert_or_assign("recipe", recipe->second);
    if (Result<void> saved = ProjectRepository::save(file, result.dir); !saved)
        return fail(copyFailed(saved.error().message));
    Marker marker{sourceID, displayName, source.string(), now, result.copiedFiles,
                  static_cast<std::int64_t>(result.rewritten.size())};
    if (Result<void> written = AtomicFile::replace(markerURL(result.dir), markerText(marker)); !written)
        return fail(copyFailed(written.error().message));
    return result;
}

} // namespace rediv::ProjectDuplicate
