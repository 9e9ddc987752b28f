#include "timeline/project_cover.h"

#include <cmath>
#include <cstdio>

#include "base/saturating.h"
#include "base/url.h"
#include "timeline/record_json.h"

namespace rediv {

bool operator==(const ProjectCover& a, const ProjectCover& b) {
    if (a.kind != b.kind)
        return false;
    return a.kind == ProjectCover::Kind::frame ? a.time == b.time : a.relativePath == b.relativePath;
}

std::optional<double> ProjectCover::frameTime() const {
    if (kind != Kind::frame)
        return std::nullopt;
    return time;
}

std::optional<std::string> ProjectCover::imageURL(std::string_view projectFolderURL) const {
    if (kind != Kind::image)
        return std::nullopt;
    return URL{std::string(projectFolderURL)}.appendingPathComponent(relativePath).absoluteString;
}

std::string ProjectCover::label() const {
    return kind == Kind::frame ? "เฟรมที่ " + clock(time) : "รูปที่เลือกเอง";
}

std::string ProjectCover::clock(double seconds) {
    // Times beyond any real timeline (and infinities) read as 0:00.
    const double t = seconds >= 0 && seconds < 9e15 ? seconds : 0;
    const std::int64_t minutes = saturatingCast<std::int64_t>(t / 60);
    const double rest = t - 60 * static_cast<double>(minutes);
    const double rounded = std::round(rest);
    char text[64];
    if (std::fabs(rest - rounded) < 0.05) {
        std::int64_t m = minutes;
        std::int64_t s = saturatingCast<std::int64_t>(rounded);
        if (s == 60) {
            ++m;
            s = 0;
        }
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
    } else {
        std::snprintf(text, sizeof text, "%lld:%04.1f", static_cast<long long>(minutes), rest);
    }
    return text;
}

std::string ProjectCover::exportLine(const std::optional<ProjectCover>& cover) {
    if (!cover)
        return "ปก: อัตโนมัติ (ไม่บันทึกรูปปก) — เลือกได้ที่ปุ่ม ปก หน้าแทร็กภาพหลัก";
    return "ปก: " + cover->label() + " · จะบันทึกรูปปกคู่กับไฟล์";
}

Result<ProjectCover> JSONCoding<ProjectCover>::decode(const JSONValue& json, const JSONDecoder&) {
        if (!json.isObject())
        return typeMismatch("ProjectCover", json);
    const JSONValue* kind = json.find("kind");
    if (kind == nullptr || !kind->isString())
        return Error::invalidInput("ProjectCover: missing or unreadable \"kind\"");
    if (kind->asString() == "frame") {
        const JSONValue* time = json.find("time");
        if (time == nullptr || !time->isNumber())
            return Error::invalidInput("ProjectCover: missing or unreadable \"time\"");
        // A negative time becomes 0; NaN is not negative and is kept for the
        // writer to refuse.
        return ProjectCover::frame(time->asNumber() < 0 ? 0 : time->asNumber());
    }
    if (kind->asString() == "image") {
        const JSONValue* path = json.find("path");
        if (path == nullptr || !path->isString())
            return Error::invalidInput("ProjectCover: missing or unreadable \"path\"");
        return ProjectCover::image(path->asString());
    }
    return Error::invalidInput("unknown cover kind " + kind->asString());
}

JSONValue JSONCoding<ProjectCover>::encode(const ProjectCover& cover) {
    JSONValue::Object object;
    if (cover.kind == ProjectCover::Kind::frame) {
        object["kind"] = "frame";
        object["time"] = cover.time;
    } else {
        object["kind"] = "image";
        object["path"] = cover.relativePath;
    }
    return object;
}

} // namespace rediv
