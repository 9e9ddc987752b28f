#include "base/rediv_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/saturating.h"

namespace rediv::RedivFormat {

namespace {

// Callers pass finite values; anything else counts as 0 and huge values
// saturate, so the text is always made.
std::int64_t wholeSeconds(double seconds) { return std::isfinite(seconds) ? saturatingCast<std::int64_t>(seconds) : 0; }

std::string minutesSeconds(std::int64_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(n / 60), static_cast<long long>(n % 60));
    return text;
}

} // namespace

std::string clock(double seconds) { return minutesSeconds(wholeSeconds(seconds)); }

std::string timecode(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return "0:00";
    return clock(seconds);
}

std::string duration(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return "—";
    const std::int64_t r = saturatingRound<std::int64_t>(seconds);
    if (r < 60)
        return std::to_string(r) + " วินาที";
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld นาที", static_cast<long long>(r / 60), static_cast<long long>(r % 60));
    return text;
}

std::string cost(double usd) {
    if (!(usd > 0))
        return "—";
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", usd);
    return text;
}

std::string frameTimecode(double seconds, double fps) {
    std::int64_t f = std::isfinite(fps) ? saturatingRound<std::int64_t>(fps) : 1;
    if (f < 1)
        f = 1;
    const double position = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    const std::int64_t frames = saturatingRound<std::int64_t>(position * static_cast<double>(f));
    const std::int64_t s = frames / f;
    const std::int64_t ff = frames % f;
    char text[96];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60), static_cast<long long>(ff));
    return text;
}

} // namespace rediv::RedivFormat

namespace rediv {

std::string RedivFormat::fileSize(std::int64_t bytes) {
    if (bytes <= 0)
        return "Zero KB";
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    while (value >= 999.95 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

} // namespace rediv
