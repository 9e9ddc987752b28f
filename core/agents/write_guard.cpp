#include "agents/write_guard.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/json_value.h"
#include "base/text_case.h"
#include "platform/file_links.h"
#include "runtime/kit_linker.h"
#include "runtime/process_runner.h"

namespace rediv::WriteGuard {

namespace fs = std::filesystem;

namespace {

Decision refuse(std::string reason) { return {false, "Dizezov: " + std::move(reason) + " - blocked"}; }

// The first of file_path, notebook_path, path that holds text.
std::optional<std::string> chosenPath(const JSONValue& toolInput) {
    for (const char* key : {"file_path", "notebook_path", "path"}) {
        const JSONValue* value = toolInput.find(key);
        if (value != nullptr && value->isString())
            return value->asString();
    }
    return std::nullopt;
}

std::string comparisonKey(std::string text, char sep, bool windows) {
    while (text.size() >= 2 && text.back() == sep)
        text.pop_back();
    return windows ? lowercased(text) : text;
}

bool plainWindowsPath(const std::string& path) {
    std::string_view body = path;
    if (body.starts_with("\\\\?\\"))
        body.remove_prefix(4);
    if (body.size() > 2 && body.substr(2).find(':') != std::string_view::npos)
        return false;
    return !path.starts_with("\\\\.\\");
}

} // namespace

FS FS::live() {
    FS view;
    view.exists = [](const std::string& path) {
        std::error_code ec;
        return fs::exists(path, ec);
    };
    view.isLink = [](const std::string& path) {
        std::error_code ec;
        static_cast<void>(fs::read_symlink(path, ec));
        return !ec;
    };
    view.resolve = [](const std::string& path) -> std::optional<std::string> {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        if (ec)
            return std::nullopt;
        if (std::optional<std::string> recorded = FileLinks::recordedDestination(real)) {
            real = fs::canonical(FileLinks::absoluteTarget(*recorded, real.parent_path()), ec);
            if (ec)
                return std::nullopt;
        }
        return standardizedPath(real).string();
    };
    return view;
}

std::vector<std::string> allowedFolders(const std::vector<std::string>& args) {
    auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end())
        return {};
    return {std::next(at), args.end()};
}

Decision decide(std::string_view input, const std::vector<std::string>& allowed, bool windows, const FS& view) {
    Result<JSONValue> call = parseJSON(input);
    if (!call || !call->isObject())
        return refuse("unreadable tool call");
    const JSONValue* toolInput = call->find("tool_input");
    const JSONValue empty = JSONValue::object();
    std::optional<std::string> picked = chosenPath(toolInput != nullptr && toolInput->isObject() ? *toolInput : empty);
    if (!picked || picked->empty())
        return refuse("no file path");
    const std::string p0 = *picked;
    // A NUL ends the path for the system call that would write it: what is
    // judged must be what is written.
    if (p0.find('\0') != std::string::npos)
        return refuse("a path with a NUL character");

    const char sep = windows ? '\\' : '/';
    std::string path = p0;
    if (windows)
        std::replace(path.begin(), path.end(), '/', '\\');
    if (!ProcessRunner::isAbsolutePath(path, windows)) {
        const JSONValue* cwdValue = call->find("cwd");
        std::string cwd = cwdValue != nullptr && cwdValue->isString() ? cwdValue->asString() : "";
        if (cwd.find('\0') != std::string::npos)
            return refuse("a path with a NUL character");
        if (windows)
            std::replace(cwd.begin(), cwd.end(), '/', '\\');
        path = cwd + sep + path;
    }
    if (windows && !plainWindowsPath(path))
        return refuse(p0 + " - not a plain file path");

    std::string current = path;
    std::vector<std::string> missing;
    while (!view.exists(current)) {
        if (view.isLink(current))
            return refuse(p0 + " is a dangling link");
        const std::size_t last = current.rfind(sep);
        if (last == std::string::npos)
            return refuse("cannot resolve " + p0);
        const std::string name = current.substr(last + 1);
        std::string parent = current.substr(0, last);
        if (parent.empty())
            parent = std::string(1, sep);
        if (windows && parent.size() == 2 && parent[1] == ':')
            parent += sep;
        if (parent == current)
            break;
        if (!name.empty())
            missing.insert(missing.begin(), name);
        current = parent;
    }
    if (std::any_of(missing.begin(), missing.end(), [](const std::string& n) { return n == ".." || n == "."; }))
        return {false, "Dizezov: " + p0 + " - relative parts blocked"};

    std::optional<std::string> resolved = view.resolve(current);
    if (!resolved)
        return refuse("cannot resolve " + p0);
    std::string target = *resolved;
    if (windows)
        std::replace(target.begin(), target.end(), '/', '\\');
    for (const std::string& name : missing) {
        if (!target.ends_with(sep))
            target += sep;
        target += name;
    }

    const std::string key = comparisonKey(target, sep, windows);
    for (const std::string& folder : allowed) {
        std::string folderText = folder;
        if (windows)
            std::replace(folderText.begin(), folderText.end(), '/', '\\');
        const std::string folderKey = comparisonKey(folderText, sep, windows);
        if (folderKey.empty())
            continue;
        if (key == folderKey ||
            (key.size() > folderKey.size() && key.starts_with(folderKey) && key[folderKey.size()] == sep))
            return {true, ""};
    }
    std::string list;
    for (const std::string& folder : allowed)
        list += (list.empty() ? "" : ", ") + folder;
    return refuse(target + " is outside the folders this job may write (" + list + ")");
}

} // namespace rediv::WriteGuard
