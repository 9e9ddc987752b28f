#include "media/export_preset.h"

#include "base/json_value.h"

namespace rediv {

namespace ExportContainers {

const std::array<ExportContainer, 5>& allCases() {
    static const std::array<ExportContainer, 5> cases{ExportContainer::mp4H264, ExportContainer::mp4HEVC,
                                                      ExportContainer::movH264, ExportContainer::movHEVC,
                                                      ExportContainer::movProRes422};
    return cases;
}

std::string_view rawValue(ExportContainer container) {
    switch (container) {
    case ExportContainer::mp4H264:
        return "mp4H264";
    case ExportContainer::mp4HEVC:
        return "mp4HEVC";
    case ExportContainer::movH264:
        return "movH264";
    case ExportContainer::movHEVC:
        return "movHEVC";
    case ExportContainer::movProRes422:
        break;
    }
    return "movProRes422";
}

std::optional<ExportContainer> fromRawValue(std::string_view raw) {
    for (ExportContainer container : allCases()) {
        if (rawValue(container) == raw)
            return container;
    }
    return std::nullopt;
}

std::string_view fileExtension(ExportContainer container) {
    return container == ExportContainer::mp4H264 || container == ExportContainer::mp4HEVC ? "mp4" : "mov";
}

std::string_view avPresetName(ExportContainer container) {
    switch (container) {
    case ExportContainer::mp4H264:
    case ExportContainer::movH264:
        return "AVAssetExportPresetHighestQuality";
    case ExportContainer::mp4HEVC:
    case ExportContainer::movHEVC:
        return "AVAssetExportPresetHEVCHighestQuality";
    case ExportContainer::movProRes422:
        break;
    }
    return "AVAssetExportPresetAppleProRes422LPCM";
}

} // namespace ExportContainers

namespace {

RedivExportPreset preset(std::string id, std::string name, std::string detail, double w, double h,
                         RedivAspect aspect, std::string avPreset) {
    RedivExportPreset p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.detail = std::move(detail);
    p.renderSize = {w, h};
    p.aspect = aspect;
    p.avPresetName = std::move(avPreset);
    return p;
}

std::vector<RedivExportPreset> buildAll() {
    using enum RedivAspect;
    std::vector<RedivExportPreset> list{
        preset("social-vertical", "TikTok / Reels / Shorts", "แนวตั้ง 1080x1920 เหมาะกับฟีดมือถือ", 1080, 1920,
               vertical, "AVAssetExportPreset1920x1080"),
        preset("social-square", "Instagram ฟีด (สี่เหลี่ยมจัตุรัส)", "1080x1080 พอดีเฟรมฟีด ไม่ถูกครอปแปลก", 1080,
               1080, square, "AVAssetExportPreset1920x1080"),
        preset("youtube-1080p", "YouTube 1080p", "1920x1080 มาตรฐานทั่วไป ไฟล์ไม่ใหญ่เกินจำเป็น", 1920, 1080, wide,
               "AVAssetExportPreset1920x1080"),
        preset("youtube-4k", "YouTube 4K", "3840x2160 คุ้มค่าเฉพาะตอนต้นฉบับเป็น 4K จริง", 3840, 2160, wide,
               "AVAssetExportPreset3840x2160"),
    };
    struct Sized {
        RedivAspect aspect;
        double w, h;
    };
    const Sized small[] = {{vertical, 720, 1280}, {square, 1280, 1280}, {wide, 1280, 720}};
    for (const Sized& s : small) {
        list.push_back(preset("small-line-" + std::string(rawValue(s.aspect)), "ไฟล์เล็ก ส่งไลน์",
                              "720p (ตามสัดส่วนโปรเจกต์) ไฟล์เล็ก ส่งแชทได้ไว", s.w, s.h, s.aspect,
                              "AVAssetExportPreset1280x720"));
    }
    const Sized master[] = {{vertical, 1080, 1920}, {square, 1920, 1920}, {wide, 1920, 1080}};
    for (const Sized& s : master) {
        list.push_back(preset("archive-master-" + std::string(rawValue(s.aspect)), "เก็บไว้ตัดต่อต่อ",
                              "คุณภาพสูงสุด ใกล้เคียงต้นฉบับ สำหรับเอาไปตัดต่อรอบต่อไป", s.w, s.h, s.aspect,
                              "AVAssetExportPresetHighestQuality"));
    }
    return list;
}

const JSONValue* member(const JSONValue& json, std::string_view key, JSONValue::Kind kind) {
    const JSONValue* value = json.find(key);
    return value && value->kind() == kind ? value : nullptr;
}

} // namespace

const std::vector<RedivExportPreset>& RedivExportPreset::all() {
    static const std::vector<RedivExportPreset> presets = buildAll();
    return presets;
}

const RedivExportPreset& RedivExportPreset::suggested(RedivAspect aspect) {
    std::string_view id = aspect == RedivAspect::vertical ? "social-vertical"
                          : aspect == RedivAspect::square ? "social-square"
                                                          : "youtube-1080p";
    for (const RedivExportPreset& p : all()) {
        if (p.id == id)
            return p;
    }
    REDIV_ASSERT(false, "built-in presets lack a suggested id");
}

JSONValue RedivExportPreset::toJSON() const {
    JSONValue json = JSONValue::object();
    json["id"] = id;
    json["name"] = name;
    json["detail"] = detail;
    json["renderSize"] = JSONValue::Array{renderSize.width, renderSize.height};
    if (frameRate)
        json["frameRate"] = *frameRate;
    json["aspect"] = rawValue(aspect);
    json["avPresetName"] = avPresetName;
    if (maxDurationSeconds)
        json["maxDurationSeconds"] = *maxDurationSeconds;
    if (container)
        json["container"] = ExportContainers::rawValue(*container);
    return json;
}

Result<RedivExportPreset> RedivExportPreset::fromJSON(const JSONValue& json) {
    using Kind = JSONValue::Kind;
    const JSONValue* id = member(json, "id", Kind::String);
    const JSONValue* name = member(json, "name", Kind::String);
    const JSONValue* detail = member(json, "detail", Kind::String);
    const JSONValue* size = member(json, "renderSize", Kind::Array);
    const JSONValue* aspect = member(json, "aspect", Kind::String);
    const JSONValue* avPreset = member(json, "avPresetName", Kind::String);
    if (!id || !name || !detail || !size || !aspect || !avPreset)
        return Error::invalidInput("export preset: a required key is missing or of the wrong kind");
    const JSONValue::Array& sizes = size->asArray();
    if (sizes.size() != 2 || !sizes[0].isNumber() || !sizes[1].isNumber())
        return Error::invalidInput("export preset: renderSize is not [width, height]");
    std::optional<RedivAspect> parsedAspect = redivAspectFromRawValue(aspect->asString());
    if (!parsedAspect)
        return Error::invalidInput("export preset: unknown aspect " + aspect->asString());

    RedivExportPreset p;
    p.id = id->asString();
    p.name = name->asString();
    p.detail = detail->asString();
    p.renderSize = {sizes[0].asNumber(), sizes[1].asNumber()};
    p.aspect = *parsedAspect;
    p.avPresetName = avPreset->asString();
    if (const JSONValue* rate = json.find("frameRate"); rate && !rate->isNull()) {
        if (!rate->isNumber())
            return Error::invalidInput("export preset: frameRate is not a number");
        p.frameRate = rate->asNumber();
    }
    if (const JSONValue* limit = json.find("maxDurationSeconds"); limit && !limit->isNull()) {
        if (!limit->isNumber())
            return Error::invalidInput("export preset: maxDurationSeconds is not a number");
        p.maxDurationSeconds = limit->asNumber();
    }
    if (const JSONValue* container = json.find("container"); container && !container->isNull()) {
        std::optional<ExportContainer> parsed =
            container->isString() ? ExportContainers::fromRawValue(container->asString()) : std::nullopt;
        if (!parsed)
            return Error::invalidInput("export preset: unknown container");
        p.container = parsed;
    }
    return p;
}

} // namespace rediv
