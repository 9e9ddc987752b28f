#include "media/media_info.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv::MediaInfo {

namespace {

std::optional<std::string> probe(const std::filesystem::path& file, std::vector<std::string> args,
                                 std::stop_token stop) {
    std::optional<std::string> ffprobe = RuntimePath::which("ffprobe");
    if (!ffprobe)
        return std::nullopt;
    args.push_back(file.string());
    ProcessSpec spec(*ffprobe, std::move(args));
    spec.timeout = 20;
    ProcessRunner::Outcome outcome =
        ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, std::move(stop));
    if (!outcome || !outcome->succeeded())
        return std::nullopt;
    return outcome->stdout;
}

std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The whole text as a decimal number, whatever the locale.
std::optional<double> parseNumber(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        std::string_view part = text.substr(0, at);
        if (!part.empty())
            parts.push_back(part);
        if (at == std::string_view::npos)
            return parts;
        text = text.substr(at + 1);
    }
}

} // namespace

std::optional<double> duration(const std::filesystem::path& file, std::stop_token stop) {
    std::optional<std::string> out = probe(
        file, {"-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1"},
        std::move(stop));
    if (!out)
        return std::nullopt;
    std::optional<double> value = parseNumber(trim(*out));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> videoDuration(const std::filesystem::path& file, std::stop_token stop) {
    std::optional<std::string> out = probe(
        file, {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_type", "-of", "csv=p=0"}, stop);
    if (!out || out->find("video") == std::string::npos)
        return std::nullopt;
    return duration(file, std::move(stop));
}

std::optional<PixelSize> shownVideoSize(const std::filesystem::path& file, std::stop_token stop) {
    std::optional<std::string> out =
        probe(file,
              {"-v", "error", "-select_streams", "v:0", "-show_entries",
               "stream=width,height:stream_tags=rotate:stream_side_data=rotation", "-of", "json"},
              std::move(stop));
    if (!out)
        return std::nullopt;
    return parseShownSize(*out);
}

std::optional<double> nominalFrameRate(const std::filesystem::path& file, std::stop_token stop) {
    std::optional<std::string> out =
        probe(file,
              {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=avg_frame_rate,r_frame_rate", "-of",
               "csv=p=0"},
              std::move(stop));
    if (!out)
        return std::nullopt;
    return frameRate(*out);
}

std::optional<PixelSize> parseShownSize(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* streams = json->find("streams");
    if (!streams || !streams->isArray() || streams->asArray().empty() || !streams->asArray()[0].isObject())
        return std::nullopt;
    const JSONValue& stream = streams->asArray()[0];
    const JSONValue* width = stream.find("width");
    const JSONValue* height = stream.find("height");
    if (!width || !height || !width->isNumber() || !height->isNumber())
        return std::nullopt;
    double w = width->asNumber(), h = height->asNumber();
    if (!(w > 0) || !(h > 0))
        return std::nullopt;

    double rotation = 0;
    if (const JSONValue* tags = stream.find("tags"); tags && tags->isObject()) {
        if (const JSONValue* rotate = tags->find("rotate")) {
            if (rotate->isNumber())
                rotation = rotate->asNumber();
            else if (rotate->isString())
                rotation = parseNumber(trim(rotate->asString())).value_or(0);
        }
    }
    if (const JSONValue* sideData = stream.find("side_data_list"); sideData && sideData->isArray()) {
        for (const JSONValue& element : sideData->asArray()) {
            const JSONValue* r = element.find("rotation");
            if (r && r->isNumber())
                rotation = r->asNumber();
        }
    }
    // A rotation beyond any sensible number of turns counts as none.
    double quarterTurns = std::round(std::fabs(rotation) / 90);
    if (!std::isfinite(quarterTurns) || quarterTurns > 9e15)
        quarterTurns = 0;
    bool odd = static_cast<long long>(quarterTurns) % 2 == 1;
    return odd ? PixelSize{h, w} : PixelSize{w, h};
}

std::optional<double> frameRate(std::string_view csv) {
    for (std::string_view field : split(trim(csv), ',')) {
        std::vector<double> numbers;
        for (std::string_view piece : split(field, '/')) {
            if (std::optional<double> n = parseNumber(piece))
                numbers.push_back(*n);
        }
        if (numbers.size() >= 2) {
            if (numbers[1] != 0 && numbers[0] / numbers[1] > 0)
                return numbers[0] / numbers[1];
        } else if (numbers.size() == 1 && numbers[0] > 0) {
            return numbers[0];
        }
    }
    return std::nullopt;
}

} // namespace rediv::MediaInfo
