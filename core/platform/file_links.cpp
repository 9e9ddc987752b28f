#include "platform/file_links.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/file_replace.h"
#include "base/json_value.h"
#include "base/uuid.h"

namespace rediv::FileLinks {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return content.str();
}

fs::path folderOf(const fs::path& linkPath) {
    fs::path parent = linkPath.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The link's folder as an absolute path, so targets taken from it are absolute
// whatever working folder a relative link path was given from.
std::string absoluteFolderOf(const fs::path& linkPath) {
    std::error_code error;
    fs::path folder = fs::absolute(folderOf(linkPath), error);
    return (error ? folderOf(linkPath) : folder.lexically_normal()).string();
}

// The record as an object of strings; anything else counts as empty.
JSONValue::Object readRecord(const fs::path& folder) {
    std::optional<std::string> text = readWhole(folder / kRecordFileName);
    if (!text)
        return {};
    Result<JSONValue> parsed = parseJSON(*text);
    if (!parsed || !parsed->isObject())
        return {};
    for (const auto& [key, value] : parsed->asObject()) {
        if (!value.isString())
            return {};
    }
    return parsed->asObject();
}

std::optional<std::string> linkText(const fs::path& path) {
    std::error_code error;
    fs::path target = fs::read_symlink(path, error);
    if (error)
        return std::nullopt;
    return target.string();
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return text;
}

std::string normalised(std::string path, bool windows) {
    char separator = '/';
    if (windows) {
        separator = '\\';
        for (char& c : path) {
            if (c == '/')
                c = '\\';
        }
        if (path.starts_with("\\\\?\\"))
            path.erase(0, 4);
        if (path.starts_with("\\??\\"))
            path.erase(0, 4);
        path = lowerAscii(std::move(path));
    }
    // A drive root ("c:\") keeps its separator, and so does a lone "/".
    std::size_t keep = windows ? 4 : 2;
    while (path.size() >= keep && path.back() == separator)
        path.pop_back();
    return path;
}

} // namespace

bool isAbsolutePathWindows(const std::string& path) {
    if (path.starts_with("/") || path.starts_with("\\\\"))
        return true;
    bool driveLetter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

// A folder written the Windows way ("C:\\a\\b") joins and drops dot segments
// with backslashes; every other path with the file system's own rules.
std::string standardised(const std::string& folder, const std::string& target) {
    if (folder.find('\\') == std::string::npos || folder.find('/') != std::string::npos)
        return (fs::path(folder) / target).lexically_normal().string();
    std::vector<std::string> parts;
    std::string joined = folder + "\\" + target;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find_first_of("\\/", start);
        std::string part = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            if (parts.size() > 1)
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "\\") + part;
    return out;
}

std::string absoluteTarget(const std::string& target, const fs::path& linkFolder) {
    if (isAbsolutePathWindows(target))
        return target;
    return standardised(linkFolder.string(), target);
}

Result<void> link(const fs::path& linkPath, const std::string& target) {
    std::string absolute = absoluteTarget(target, absoluteFolderOf(linkPath));
    std::error_code error;
    if (fs::exists(absolute, error) && !fs::is_directory(absolute, error))
        return linkFile(linkPath, target);
    return linkDirectory(linkPath, target);
}

Result<void> linkFile(const fs::path& linkPath, const std::string& target) {
    std::string absolute = absoluteTarget(target, absoluteFolderOf(linkPath));
    if (::link(absolute.c_str(), linkPath.c_str()) != 0) {
        std::error_code error;
        fs::copy_file(absolute, linkPath, error);
        if (error)
            return Error::fromErrno("copy", absolute + " -> " + linkPath.string(), error.value());
    }
    record(linkPath, absolute);
    return {};
}

Result<void> linkDirectory(const fs::path& linkPath, const std::string& target) {
    std::string absolute = absoluteTarget(target, absoluteFolderOf(linkPath));
    if (::symlink(absolute.c_str(), linkPath.c_str()) != 0) {
        int errnum = errno;
        return Error::io("junction " + linkPath.string() + " -> " + absolute + ": " + std::to_string(errnum));
    }
    return {};
}

void record(const fs::path& linkPath, const std::optional<std::string>& target) {
    fs::path folder = folderOf(linkPath);
    JSONValue::Object entries = readRecord(folder);
    std::string name = linkPath.filename().string();
    if (target)
        entries[name] = JSONValue(*target);
    else
        entries.erase(name);
    Result<std::string> text = writeJSON(JSONValue(std::move(entries)));
    if (!text)
        return;
    fs::path temporary = folder / (std::string(kRecordFileName) + "." + UUID::random().uuidString() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << *text;
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return;
        }
    }
    if (!mvReplace(folder / kRecordFileName, temporary)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
}

std::optional<std::string> recordedDestination(const fs::path& path) {
    JSONValue::Object entries = readRecord(folderOf(path));
    auto found = entries.find(path.filename().string());
    if (found == entries.end())
        return std::nullopt;
    const std::string& target = found->second.asString();
    std::optional<std::string> mine = readWhole(path);
    std::optional<std::string> theirs = readWhole(target);
    if (!mine || !theirs || *mine != *theirs)
        return std::nullopt;
    return target;
}

std::optional<std::string> destination(const fs::path& path) {
    if (std::optional<std::string> text = linkText(path))
        return text;
    return recordedDestination(path);
}

fs::path resolved(const fs::path& path) {
    std::optional<std::string> dest = linkText(path);
    if (!dest)
        dest = recordedDestination(path);
    if (dest) {
        if (isAbsolutePathWindows(*dest))
            return fs::path(*dest);
        return (folderOf(path) / *dest).lexically_normal();
    }
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    return error ? path : real;
}

bool points(const std::string& destinationText, const std::string& expected, const fs::path& linkFolder) {
    return samePath(absoluteTarget(destinationText, linkFolder), absoluteTarget(expected, linkFolder), true);
}

bool samePath(const std::string& a, const std::string& b, bool windows) {
    return normalised(a, windows) == normalised(b, windows);
}

} // namespace rediv::FileLinks
