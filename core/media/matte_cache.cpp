#include "media/matte_cache.h"

#include <cstdio>

#include "base/content_hash.h"
#include "base/saturating.h"
#include "base/text_case.h"
#include "media/media_source.h"
#include "media/source_stamp.h"
#include "platform/file_util.h"
#include "timeline/overlay_cutout.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

fs::path sourcePath(std::string_view url) { return MediaSource::filePath(url).value_or(fs::path(url)); }

// "-diecut-" + the stroke in thousandths ("%03d") + "-" + the colour without "#", lower-cased.
std::string dieCutPart(double stroke, std::string_view colorHex) {
    char thousandths[32];
    std::snprintf(thousandths, sizeof thousandths, "%03lld", saturatingRound<long long>(stroke * 1000));
    std::string colour;
    for (char c : colorHex) {
        if (c != '#')
            colour += c;
    }
    return "-diecut-" + std::string(thousandths) + "-" + asciiLowercased(colour);
}

} // namespace

namespace MatteCache {

fs::path directory(const fs::path& cacheDirectory) { return cacheDirectory / "mattes"; }

fs::path file(const MatteKey& key, const fs::path& cacheDirectory) {
    const fs::path source = sourcePath(key.source);
    const std::string digest = sha256Hex(SourceStamp::readOrZero(source).keyText(source) + "|" + version);
    return directory(cacheDirectory) / (digest + "-" + std::string(rawValue(key.mode)) + ".mov");
}

std::map<MatteKey, std::string> ready(const TimelineDocument& document, const fs::path& cacheDirectory) {
    std::map<MatteKey, std::string> found;
    for (const MatteKey& key : document.pendingMattes({})) {
        const fs::path made = file(key, cacheDirectory);
        if (pathExists(made))
            found.emplace(key, made.string());
    }
    return found;
}

} // namespace MatteCache

namespace VisionFiles {

std::int64_t mtime(const fs::path& file) { return SourceStamp::readOrZero(file).mtime; }

std::string cutoutName(const OverlayCutout& cutout) {
    const fs::path source = sourcePath(cutout.sourceURL);
    std::string name = source.stem().string() + "-cut-" + std::to_string(mtime(source));
    if (cutout.dieCut)
        name += dieCutPart(cutout.stroke, cutout.colorHex);
    if (cutout.shadow)
        name += "-sh";
    return name + "-tl.png";
}

std::string productName(const fs::path& source, const std::optional<ProductCutout::Style>& style) {
    std::string name = source.stem().string() + "-cut-" + std::to_string(mtime(source));
    if (style) {
        name += dieCutPart(style->stroke, style->colorHex);
        if (style->shadow)
            name += "-sh";
    }
    return name + ".png";
}

} // namespace VisionFiles

} // namespace rediv
