#include "media/media_source.h"

#include "base/url.h"

namespace rediv::MediaSource {

std::optional<std::filesystem::path> filePath(std::string_view sourceURL) {
    if (sourceURL.empty())
        return std::nullopt;
    URL url{std::string(sourceURL)};
    std::string scheme = url.scheme();
    if (scheme.empty())
        return std::filesystem::path(std::string(sourceURL));
    if (scheme != "file")
        return std::nullopt;
    return std::filesystem::path(url.path());
}

std::optional<std::filesystem::path> inputFile(std::string_view sourceURL, const SourceProxies& proxies) {
    std::optional<std::filesystem::path> source = filePath(sourceURL);
    if (!source)
        return std::nullopt;
    auto proxy = proxies.find(source->string());
    return proxy != proxies.end() ? proxy->second : *source;
}

} // namespace rediv::MediaSource
