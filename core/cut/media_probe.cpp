#include "cut/media_probe.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/json_value.h"
#include "cut/tool_runner.h"

namespace rediv {
namespace {

std::optional<double> readDouble(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long long> integerMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    const double number = value->asNumber();
    if (std::trunc(number) != number || std::fabs(number) > 9e15)
        return std::nullopt;
    return static_cast<long long>(number);
}

std::optional<std::string> textMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

std::optional<double> durationMember(const JSONValue& object) {
    auto text = textMember(object, "duration");
    if (!text)
        return std::nullopt;
    auto value = readDouble(*text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool isVideo(const JSONValue& stream) {
    auto type = textMember(stream, "codec_type");
    auto width = integerMember(stream, "width");
    return type == "video" && width && *width > 16;
}

} // namespace

double MediaProbe::rational(std::string_view text) {
    std::vector<double> numbers;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('/', begin);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto value = readDouble(text.substr(begin, end - begin)))
            numbers.push_back(*value);
        begin = end + 1;
    }
    if (numbers.empty())
        return 0;
    if (numbers.size() == 1)
        return numbers[0];
    return numbers[1] == 0 ? 0 : numbers[0] / numbers[1];
}

Result<MediaProbe> MediaProbe::parse(std::string_view ffprobeJSON, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    Result<JSONValue> root = parseJSON(ffprobeJSON);
    if (!root || !root->isObject())
        return Error::invalidInput("อ่านข้อมูลไฟล์ไม่ได้: " + name);
    JSONValue::Array streams;
    if (const JSONValue* list = root->find("streams"); list && list->isArray()) {
        for (const JSONValue& stream : list->asArray())
            if (stream.isObject())
                streams.push_back(stream);
    }
    MediaProbe probe;
    for (const JSONValue& stream : streams)
        probe.hasAudio = probe.hasAudio || textMember(stream, "codec_type") == "audio";
    const JSONValue* video = nullptr;
    for (const JSONValue& stream : streams) {
        if (isVideo(stream)) {
            video = &stream;
            break;
        }
    }
    if (!video)
        return Error::invalidInput("ไม่มีภาพในไฟล์ " + name);

    probe.width = integerMember(*video, "width").value_or(0);
    probe.height = integerMember(*video, "height").value_or(0);
    if (const JSONValue* sides = video->find("side_data_list"); sides && sides->isArray()) {
        for (const JSONValue& side : sides->asArray()) {
            auto rotation = side.isObject() ? integerMember(side, "rotation") : std::nullopt;
            if (!rotation)
                continue;
            if (std::llabs(*rotation) % 180 == 90)
                std::swap(probe.width, probe.height);
            break;
        }
    }
    const std::string avg = textMember(*video, "avg_frame_rate").value_or("0/0");
    const std::string base = textMember(*video, "r_frame_rate").value_or(avg);
    probe.fpsRational = rational(avg) > 0 ? avg : base;
    probe.fps = rational(probe.fpsRational);
    probe.isCFR = std::fabs(rational(avg) - rational(base)) < 0.01;
    if (auto frames = textMember(*video, "nb_frames")) {
        long long value = 0;
        auto [end, ec] = std::from_chars(frames->data(), frames->data() + frames->size(), value);
        if (ec == std::errc() && end == frames->data() + frames->size())
            probe.frames = value;
    }
    if (auto duration = durationMember(*video))
        probe.videoDuration = *duration;
    else if (const JSONValue* format = root->find("format"); format && format->isObject())
        probe.videoDuration = durationMember(*format).value_or(0);
    return probe;
}

Result<MediaProbe> MediaProbe::load(const std::filesystem::path& file, ToolRunner& runner, std::stop_token stop) {
    ToolRunner::Options options;
    options.timeoutSeconds = 120;
    Result<ToolOutput> output = runner.run(
        "ffprobe",
        {"-v", "error", "-show_entries",
         "stream=codec_type,width,height,avg_frame_rate,r_frame_rate,nb_frames,duration:stream_side_data=rotation:"
         "format=duration",
         "-of", "json", file.string()},
        options, stop);
    if (!output)
        return output.error();
    return parse(output->stdout, file);
}

} // namespace rediv
