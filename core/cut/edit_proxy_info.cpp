#include "cut/edit_proxy_info.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/file_util.h"

namespace rediv {
namespace {

Error badRecord(std::string_view key) {
    return Error::invalidInput("work/proxies.json: ค่า \"" + std::string(key) + "\" หายหรือผิดชนิด");
}

Result<std::string> text(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isString())
        return badRecord(key);
    return value->asString();
}

Result<double> number(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isNumber())
        return badRecord(key);
    return value->asNumber();
}

Result<long long> integer(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isNumber() || std::trunc(value->asNumber()) != value->asNumber() ||
        std::fabs(value->asNumber()) > 9.2e18)
        return badRecord(key);
    return static_cast<long long>(value->asNumber());
}

Result<bool> boolean(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isBool())
        return badRecord(key);
    return value->asBool();
}

} // namespace

bool EditProxyInfo::matches(long long frames, long long expected, double duration, double sourceDuration,
                            double fps) {
    const long long frameGap = frames > expected ? frames - expected : expected - frames;
    const double limit = 1.0 / std::max(fps, 1.0) + 0.0005;
    return frameGap <= 1 && std::fabs(duration - sourceDuration) <= limit;
}

bool EditProxyInfo::matches() const {
    return matches(proxyFrames, expectedFrames, proxyDuration, sourceDuration, fps);
}

OrderedJSON EditProxyInfo::encode() const {
    OrderedJSON object = OrderedJSON::object();
    object.add("clip", clip)
        .add("source", source)
        .add("proxy", proxy)
        .add("audio", audio)
        .add("fps", fps)
        .add("fpsRational", fpsRational)
        .add("sourceWidth", sourceWidth)
        .add("sourceHeight", sourceHeight)
        .add("sourceFrames", sourceFrames)
        .add("expectedFrames", expectedFrames)
        .add("proxyFrames", proxyFrames)
        .add("sourceDuration", sourceDuration)
        .add("proxyDuration", proxyDuration)
        .add("reused", reused)
        .add("seconds", seconds);
    return object;
}

Result<EditProxyInfo> EditProxyInfo::decode(const JSONValue& value) {
    if (!value.isObject())
        return Error::invalidInput("work/proxies.json: รายการไม่ใช่ออบเจกต์");
    EditProxyInfo info;
    std::optional<Error> failure;
    auto take = [&](auto result, auto& field) {
        if (failure)
            return;
        if (!result)
            failure = result.error();
        else
            field = *result;
    };
    take(text(value, "clip"), info.clip);
    take(text(value, "source"), info.source);
    take(text(value, "proxy"), info.proxy);
    take(text(value, "audio"), info.audio);
    take(number(value, "fps"), info.fps);
    take(text(value, "fpsRational"), info.fpsRational);
    take(integer(value, "sourceWidth"), info.sourceWidth);
    take(integer(value, "sourceHeight"), info.sourceHeight);
    take(integer(value, "sourceFrames"), info.sourceFrames);
    take(integer(value, "expectedFrames"), info.expectedFrames);
    take(integer(value, "proxyFrames"), info.proxyFrames);
    take(number(value, "sourceDuration"), info.sourceDuration);
    take(number(value, "proxyDuration"), info.proxyDuration);
    take(boolean(value, "reused"), info.reused);
    take(number(value, "seconds"), info.seconds);
    if (failure)
        return *failure;
    return info;
}

Result<std::string> EditProxyInfos::encode(const std::vector<EditProxyInfo>& infos) {
    OrderedJSON array = OrderedJSON::array();
    for (const EditProxyInfo& info : infos)
        array.push(info.encode());
    return array.write();
}

Result<std::vector<EditProxyInfo>> EditProxyInfos::decode(const JSONValue& value) {
    if (!value.isArray())
        return Error::invalidInput("work/proxies.json: ไม่ใช่รายการ");
    std::vector<EditProxyInfo> infos;
    for (const JSONValue& element : value.asArray()) {
        Result<EditProxyInfo> info = EditProxyInfo::decode(element);
        if (!info)
            return info.error();
        infos.push_back(std::move(*info));
    }
    return infos;
}

Result<void> EditProxyInfos::write(const std::vector<EditProxyInfo>& infos, const std::filesystem::path& file) {
    Result<std::string> text = encode(infos);
    if (!text)
        return text.error();
    return writeFileAtomically(file, *text);
}

Result<std::vector<EditProxyInfo>> EditProxyInfos::read(const std::filesystem::path& file) {
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return bytes.error();
    Result<JSONValue> parsed = parseJSON(*bytes);
    if (!parsed)
        return parsed.error();
    return decode(*parsed);
}

} // namespace rediv
