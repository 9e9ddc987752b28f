#include "media/rediv_aspect.h"

namespace rediv {
namespace {

struct AspectTexts {
    std::string_view raw;
    std::string_view label;
    double frameAspect;
};

constexpr AspectTexts kAspects[] = {
    {"9:16", "9:16 (TikTok / Reels / Shorts)", 0.5625},
    {"1:1", "1:1 (ฟีด)", 1.0},
    {"16:9", "16:9 (YouTube)", 16.0 / 9.0},
};

const AspectTexts& texts(RedivAspect aspect) { return kAspects[static_cast<std::size_t>(aspect)]; }

} // namespace

std::string_view rawValue(RedivAspect aspect) { return texts(aspect).raw; }
std::string_view label(RedivAspect aspect) { return texts(aspect).label; }
double frameAspect(RedivAspect aspect) { return texts(aspect).frameAspect; }

std::optional<RedivAspect> redivAspectFromRawValue(std::string_view raw) { return enumFromRaw<RedivAspect>(raw); }

} // namespace rediv
