#include "platform/windows_shim.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_case.h"

namespace rediv::WindowsShim {

namespace {

std::string replaceAll(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Splits at every line-break character a shim could hold, dropping empty lines.
std::vector<std::string> splitLines(std::string_view text) {
    static const char* const breaks[] = {"\r\n", "\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    std::vector<std::string> lines;
    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t width = 0;
        for (const char* brk : breaks) {
            std::string_view b(brk);
            if (text.substr(i, b.size()) == b) {
                width = b.size();
                break;
            }
        }
        if (width == 0) {
            current += text[i++];
            continue;
        }
        if (!current.empty())
            lines.push_back(std::move(current));
        current.clear();
        i += width;
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

std::string trimBackslashes(std::string_view text) {
    std::size_t first = text.find_first_not_of('\\');
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of('\\');
    return std::string(text.substr(first, last - first + 1));
}

bool isScriptName(std::string_view candidate) {
    std::string l = asciiLowercased(candidate);
    return l.ends_with(".js") || l.ends_with(".cjs") || l.ends_with(".mjs");
}

// The script a line of a shim runs, when it names one.
std::optional<std::string> scriptOfLine(const std::string& line, const std::string& dir, bool& matched) {
    static const char* const markers[] = {"%dp0%\\", "%~dp0\\", "%~dp0"};
    matched = false;
    for (std::string_view marker : markers) {
        std::size_t at = line.rfind(marker);
        if (at == std::string::npos)
            continue;
        std::size_t begin = at + marker.size();
        std::size_t quote = line.find('"', begin);
        if (quote == std::string::npos)
            continue;
        matched = true;
        std::string candidate = trimBackslashes(std::string_view(line).substr(begin, quote - begin));
        if (!isScriptName(candidate))
            return std::nullopt;
        return dir + "\\" + replaceAll(candidate, '/', '\\');
    }
    return std::nullopt;
}

} // namespace

std::string Failure::description() const {
    if (kind == Kind::noNode)
        return "หา node.exe สำหรับ " + path + " ไม่เจอ — ติดตั้ง Node.js ก่อน";
    return "ไม่เรียกไฟล์ batch โดยตรง (" + path + ") — ใช้ได้เฉพาะตัวเรียกของ npm";
}

std::optional<std::string> readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> findNodeOnPath() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + "/node";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest = rest.substr(colon + 1);
    }
}

bool isBatch(std::string_view path) {
    std::string l = asciiLowercased(path);
    return l.ends_with(".cmd") || l.ends_with(".bat");
}

std::optional<std::string> script(const std::string& shim, const std::string& dir, const ReadText& read,
                                  const Exists& exists) {
    std::size_t slash = shim.find_last_of("\\/");
    std::string name = asciiLowercased(slash == std::string::npos ? shim : shim.substr(slash + 1));
    std::optional<std::string> found;
    if (name == "npm.cmd" || name == "npx.cmd") {
        found = dir + "\\node_modules\\npm\\bin\\" + (name == "npm.cmd" ? "npm-cli.js" : "npx-cli.js");
    } else {
        std::optional<std::string> text = read(shim);
        if (!text)
            return std::nullopt;
        for (const std::string& line : splitLines(*text)) {
            if (line.find("%*") == std::string::npos)
                continue;
            bool matched = false;
            std::optional<std::string> fromLine = scriptOfLine(line, dir, matched);
            if (fromLine)
                found = fromLine;
        }
        // A script reached through ".." could lie outside the shim's folder tree.
        if (!found || found->find("..") != std::string::npos)
            return std::nullopt;
    }
    if (!exists(*found))
        return std::nullopt;
    return found;
}

std::variant<Launch, Failure> launch(const std::string& program, const std::vector<std::string>& arguments,
                                     const ReadText& read, const Exists& exists, const FindNode& findNode) {
    std::string windowsPath = replaceAll(program, '/', '\\');
    std::size_t last = windowsPath.rfind('\\');
    std::string dir = last == std::string::npos ? "." : windowsPath.substr(0, last);

    std::optional<std::string> scriptPath = script(program, dir, read, exists);
    if (!scriptPath)
        return Failure{Failure::Kind::notAShim, program};

    std::optional<std::string> node;
    std::string beside = dir + "\\node.exe";
    if (exists(beside))
        node = beside;
    else
        node = findNode();
    if (!node)
        return Failure{Failure::Kind::noNode, program};

    Launch result{*node, {*scriptPath}};
    result.arguments.insert(result.arguments.end(), arguments.begin(), arguments.end());
    return result;
}

} // namespace rediv::WindowsShim
