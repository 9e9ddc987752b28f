#include "timeline/video_effect.h"

#include <algorithm>
#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

namespace {

using G = VideoEffectGroup;
using K = VideoEffectKind;

enum Family : unsigned { moves = 1, paints = 2, pixels = 4, look = 8 };

struct KindRow {
    K kind;
    std::string_view raw;
    std::string_view label;
    G group;
    double duration;
    double intensity;
    bool speed;
    unsigned family;
    std::string_view symbol;
};

const KindRow kKinds[] = {
    {K::shake, "shake", "สั่นกล้อง", G::beat, 0.5, 0.6, true, moves, "waveform.path"},
    {K::zoomPulse, "zoomPulse", "ซูมกระตุก", G::beat, 0.4, 0.6, false, moves, "arrow.up.left.and.arrow.down.right"},
    {K::flashWhite, "flashWhite", "แฟลชขาว", G::beat, 0.3, 1.0, false, paints, "bolt.fill"},
    {K::dipWhite, "dipWhite", "จางขาว", G::light, 0.8, 1.0, false, paints, "sun.max.fill"},
    {K::vignette, "vignette", "ขอบมืด", G::light, 3.0, 0.6, false, paints | look, "circle.dashed"},
    {K::letterbox, "letterbox", "แถบดำภาพยนตร์", G::light, 4.0, 0.6, false, paints | look, "rectangle.split.1x2"},
    {K::slowPush, "slowPush", "ดันกล้องช้า", G::camera, 3.0, 0.6, false, moves | look, "plus.magnifyingglass"},
    {K::zoomLens, "zoomLens", "ซูมเลนส์", G::beat, 1.2, 0.6, true, moves | paints, "camera.aperture"},
    {K::strobe, "strobe", "ไฟกะพริบ", G::beat, 1.0, 0.6, true, paints, "light.max"},
    {K::speedLines, "speedLines", "เส้นสปีด", G::beat, 1.5, 0.7, true, paints, "rays"},
    {K::flareSweep, "flareSweep", "แฟลร์กวาด", G::light, 1.8, 0.7, true, paints, "sun.haze.fill"},
    {K::lightLeak, "lightLeak", "แสงรั่ว", G::light, 3.0, 0.6, false, paints | look, "sun.dust.fill"},
    {K::bokeh, "bokeh", "โบเก้", G::sprites, 3.0, 0.7, true, paints | look, "circle.hexagongrid.fill"},
    {K::sparkles, "sparkles", "ประกายดาว", G::sprites, 3.0, 0.7, true, paints | look, "sparkles"},
    {K::butterflies, "butterflies", "ผีเสื้อ", G::sprites, 3.0, 0.7, true, paints | look, "leaf.fill"},
    {K::hearts, "hearts", "หัวใจลอย", G::sprites, 3.0, 0.7, true, paints | look, "heart.fill"},
    {K::grain, "grain", "เกรนฟิล์ม", G::light, 3.0, 0.6, false, paints | look, "circle.grid.3x3.fill"},
    {K::oldFilm, "oldFilm", "ฟิล์มเก่า", G::light, 3.0, 0.7, false, paints | look, "film"},
    {K::slowPull, "slowPull", "ถอยกล้องช้า", G::camera, 3.0, 0.6, false, moves | look, "minus.magnifyingglass"},
    {K::dipBlack, "dipBlack", "จางดำ", G::light, 0.8, 1.0, false, paints, "moon.fill"},
    {K::snow, "snow", "หิมะตก", G::sprites, 3.0, 0.7, true, paints | look, "snowflake"},
    {K::confetti, "confetti", "กระดาษสี", G::sprites, 3.0, 0.7, true, paints | look, "rhombus.fill"},
    {K::rgbSplit, "rgbSplit", "กลิตช์ RGB", G::beat, 1.0, 0.6, true, pixels, "square.3.layers.3d"},
    {K::blurIn, "blurIn", "เบลอเข้า", G::camera, 1.2, 0.6, false, pixels, "drop"},
    {K::mono, "mono", "ขาวดำ", G::light, 3.0, 1.0, false, pixels | look, "circle.lefthalf.filled"},
    {K::mirror, "mirror", "กระจก", G::camera, 3.0, 1.0, false, pixels | look, "rectangle.split.2x1"},
    {K::glow, "glow", "เรืองแสง", G::light, 3.0, 0.6, false, pixels | look, "sun.haze"},
    {K::blurWobble, "blurWobble", "เบลอส่าย", G::camera, 1.5, 0.6, true, pixels, "wave.3.right"},
    {K::softBlur, "softBlur", "เบลอนุ่ม", G::camera, 3.0, 0.6, false, pixels | look, "drop.halffull"},
};
static_assert(std::size(kKinds) == 29);

const KindRow& row(K kind) { return kKinds[static_cast<std::size_t>(kind)]; }

} // namespace

const std::array<VideoEffectKind, 29> EnumCases<VideoEffectKind>::all = [] {
    std::array<VideoEffectKind, 29> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = kKinds[i].kind;
    return kinds;
}();

std::string_view rawValue(VideoEffectKind kind) { return row(kind).raw; }

std::string_view rawValue(VideoEffectGroup group) {
    switch (group) {
    case G::beat: return "beat";
    case G::camera: return "camera";
    case G::light: return "light";
    case G::sprites: return "sprites";
    }
    return "beat";
}

std::string_view label(VideoEffectGroup group) {
    switch (group) {
    case G::beat: return "จังหวะ";
    case G::camera: return "กล้อง";
    case G::light: return "แสงและบรรยากาศ";
    case G::sprites: return "ของลอย";
    }
    return "จังหวะ";
}

namespace VideoEffectKinds {
std::string_view label(VideoEffectKind kind) { return row(kind).label; }
VideoEffectGroup group(VideoEffectKind kind) { return row(kind).group; }
double defaultDuration(VideoEffectKind kind) { return row(kind).duration; }
double defaultIntensity(VideoEffectKind kind) { return row(kind).intensity; }
bool hasSpeed(VideoEffectKind kind) { return row(kind).speed; }
bool movesPicture(VideoEffectKind kind) { return (row(kind).family & moves) != 0; }
bool paintsOver(VideoEffectKind kind) { return (row(kind).family & paints) != 0; }
bool drawsOnPixels(VideoEffectKind kind) { return (row(kind).family & pixels) != 0; }
bool holdsALook(VideoEffectKind kind) { return (row(kind).family & look) != 0; }
std::string_view symbol(VideoEffectKind kind) { return row(kind).symbol; }
} // namespace VideoEffectKinds

VideoEffect VideoEffect::make(VideoEffectKind kind, double at) {
    VideoEffect effect;
    effect.kind = kind;
    effect.start = at >= 0 ? at : 0;
    effect.duration = VideoEffectKinds::defaultDuration(kind);
    effect.intensity = VideoEffectKinds::defaultIntensity(kind);
    return effect;
}

double VideoEffect::rate() const {
    if (!VideoEffectKinds::hasSpeed(kind))
        return 1.0;
    // A stored NaN speed plays at normal speed rather than poisoning the render.
    const double stored = speed.value_or(1.0);
    return std::isnan(stored) ? 1.0 : std::clamp(stored, 0.25, 4.0);
}

double VideoEffect::pixelAmount() const {
    if (kind == K::mono || kind == K::mirror)
        return std::isnan(intensity) ? 0 : std::clamp(intensity, 0.0, 1.0);
    return (std::isnan(intensity) ? 0.0 : std::max(intensity, 0.0)) / 0.6;
}

std::string_view rawValue(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return "light";
    case StabilizeLevel::medium: return "medium";
    case StabilizeLevel::strong: return "strong";
    }
    return "light";
}

Result<VideoEffect> JSONCoding<VideoEffect>::decode(const JSONValue& json, const JSONDecoder& decoder) {
        if (!json.isObject())
        return typeMismatch("VideoEffect", json);
    auto fail = [](std::string_view key) {
        return Error::invalidInput("VideoEffect: unreadable \"" + std::string(key) + "\"");
    };
    VideoEffect effect;
    if (readUUID(json, "id", effect.id) == MemberRead::Bad)
        return fail("id");
    if (readEnumeration(json, "kind", effect.kind) == MemberRead::Bad)
        return fail("kind");
    if (readNumber(json, "start", effect.start) == MemberRead::Bad)
        return fail("start");
    effect.duration = VideoEffectKinds::defaultDuration(effect.kind);
    if (readNumber(json, "duration", effect.duration) == MemberRead::Bad)
        return fail("duration");
    effect.intensity = VideoEffectKinds::defaultIntensity(effect.kind);
    if (readNumber(json, "intensity", effect.intensity) == MemberRead::Bad)
        return fail("intensity");
    if (double speed = 0; readNumber(json, "speed", speed) == MemberRead::Ok)
        effect.speed = speed;
    if (readBoolean(json, "linkedToMain", effect.linkedToMain) == MemberRead::Bad)
        return fail("linkedToMain");
    if (const JSONValue* cutAway = presentMember(json, "cutAway")) {
        Result<OverlayCutAway> read = JSONCoding<OverlayCutAway>::decode(*cutAway, decoder);
        if (!read)
            return fail("cutAway");
        effect.cutAway = std::move(*read);
    }
    if (UUID track; readUUID(json, "trackID", track) == MemberRead::Ok)
        effect.trackID = track;
    return effect;
}

JSONValue JSONCoding<VideoEffect>::encode(const VideoEffect& effect) {
    JSONValue::Object object;
    encodeField(object, "id", effect.id);
    object["kind"] = rawValue(effect.kind);
    object["start"] = effect.start;
    object["duration"] = effect.duration;
    object["intensity"] = effect.intensity;
    object["linkedToMain"] = effect.linkedToMain;
    encodeFieldIfPresent(object, "speed", effect.speed);
    encodeFieldIfPresent(object, "cutAway", effect.cutAway);
    encodeFieldIfPresent(object, "trackID", effect.trackID);
    return object;
}

} // namespace rediv
