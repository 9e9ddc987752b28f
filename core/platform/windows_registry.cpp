#include "platform/windows_registry.h"

#include <fstream>
#include <sstream>

namespace rediv::WindowsRegistry {

namespace {

std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<std::string> pathFromEnvironmentFile(std::string_view text) {
    std::optional<std::string> found;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.starts_with("export "))
            line = trim(line.substr(7));
        if (!line.starts_with("PATH="))
            continue;
        found = std::string(unquote(trim(line.substr(5))));
    }
    if (!found || found->empty())
        return std::nullopt;
    return found;
}

std::optional<std::string> freshPATH(const std::filesystem::path& environmentFile) {
    std::ifstream in(environmentFile, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return pathFromEnvironmentFile(content.str());
}

std::optional<std::string> freshPATH() { return freshPATH("/etc/environment"); }

} // namespace rediv::WindowsRegistry
