#include "media/winrt_faces.h"

#include <fstream>
#include <mutex>

#include "runtime/dev_log.h"
#include "base/json_value.h"
#include "runtime/process_runner.h"
#include "base/uuid.h"

namespace rediv::WinRTFaces {

extern const char* const script; // generated from kit/faces/os_faces.py

namespace fs = std::filesystem;

namespace {

struct BrokenFlag {
    std::mutex lock;
    bool value = false;
};

BrokenFlag& brokenFlag() {
    static BrokenFlag flag;
    return flag;
}

void setBroken() {
    std::lock_guard guard(brokenFlag().lock);
    brokenFlag().value = true;
}

const char* const kSetupFailed = "หาหน้าคนด้วย Windows ไม่สำเร็จ";
const char* const kUnreadable = "หาหน้าคนด้วย Windows ไม่ได้";

// The working folder of one call, made under the system's temporary folder
// and removed on every path; `error` tells why it could not be made (a
// TMPDIR naming a missing folder, a full disk).
struct WorkFolder {
    fs::path path;
    std::error_code error;
    explicit WorkFolder(const std::string& prefix) {
        fs::path temporary = fs::temp_directory_path(error);
        if (error)
            return;
        path = temporary / (prefix + UUID::random().uuidString());
        fs::create_directories(path, error);
        if (error)
            path.clear();
    }
    ~WorkFolder() {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

bool writeWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (!current.empty())
                lines.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

void putLE(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::optional<fs::path> interpreter() {
    const fs::path python = "/usr/bin/python3";
    std::error_code error;
    if (fs::is_regular_file(python, error))
        return python;
    return std::nullopt;
}

bool isBroken() {
    std::lock_guard guard(brokenFlag().lock);
    return brokenFlag().value;
}

bool isAvailable() { return interpreter().has_value() && !isBroken(); }

std::optional<Boxes> parse(std::string_view line, std::size_t count) {
    Result<JSONValue> json = parseJSON(line);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* ok = json->find("ok");
    const JSONValue* frames = json->find("frames");
    if (!ok || !ok->isBool() || !ok->asBool() || !frames || !frames->isArray())
        return std::nullopt;
    Boxes boxes;
    for (const JSONValue& frame : frames->asArray()) {
        if (boxes.size() == count)
            break;
        const JSONValue* faceList = frame.find("faces");
        if (!faceList || !faceList->isArray()) {
            boxes.emplace_back(std::nullopt);
            continue;
        }
        std::vector<FaceBox> found;
        for (const JSONValue& box : faceList->asArray()) {
            if (!box.isArray())
                continue;
            std::vector<double> numbers;
            for (const JSONValue& n : box.asArray()) {
                if (n.isNumber())
                    numbers.push_back(n.asNumber());
            }
            if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0))
                continue;
            // The script counts from the top; boxes here count from the bottom.
            found.push_back({numbers[0], 1 - numbers[1] - numbers[3], numbers[2], numbers[3]});
        }
        boxes.emplace_back(std::move(found));
    }
    boxes.resize(count);
    return boxes;
}

std::optional<Boxes> facesWith(const fs::path& python, const std::vector<fs::path>& files, std::stop_token stop) {
    if (files.empty() || isBroken())
        return std::nullopt;
    // The list has one path a line, so a path with a line break in it cannot
    // be listed: it gets an absent entry instead of shifting the others.
    std::vector<std::size_t> listed;
    std::string listing;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = files[i].string();
        if (path.find_first_of("\r\n") != std::string::npos)
            continue;
        listing += (listed.empty() ? "" : "\n") + path;
        listed.push_back(i);
    }
    if (listed.empty())
        return Boxes(files.size());
    WorkFolder folder("mv-winrt-");
    const std::error_code& error = folder.error;
    const fs::path scriptPath = folder.path / "faces.py", listPath = folder.path / "frames.txt";
    if (error || !writeWhole(scriptPath, script) || !writeWhole(listPath, listing)) {
        DevLog::log(DevLog::Level::warn, "vision", kSetupFailed,
                    error ? error.message() : "write " + folder.path.string());
        return std::nullopt;
    }

    ProcessSpec spec(python.string(), {scriptPath.string(), listPath.string()});
    spec.timeout = 60.0 + 2.0 * static_cast<double>(listed.size());
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome) {
        DevLog::log(DevLog::Level::warn, "vision", kSetupFailed, outcome.error().message);
        return std::nullopt;
    }
    if (outcome->wasCancelled || stop.stop_requested())
        return std::nullopt;

    std::string answerLine;
    for (const std::string& line : nonEmptyLines(outcome->stdout)) {
        if (line.starts_with("{"))
            answerLine = line;
    }
    if (std::optional<Boxes> boxes = parse(answerLine, listed.size())) {
        Boxes all(files.size());
        for (std::size_t k = 0; k < listed.size(); ++k)
            all[listed[k]] = std::move((*boxes)[k]);
        return all;
    }

    setBroken();
    std::string detail = answerLine;
    if (detail.empty()) {
        std::vector<std::string> errLines = nonEmptyLines(outcome->stderr);
        std::size_t from = errLines.size() > 3 ? errLines.size() - 3 : 0;
        for (std::size_t i = from; i < errLines.size(); ++i)
            detail += (i == from ? "" : "\n") + errLines[i];
        if (detail.size() > 300)
            detail.resize(300);
    }
    DevLog::log(DevLog::Level::warn, "vision", kUnreadable, detail);
    return std::nullopt;
}

std::optional<Boxes> faces(const std::vector<fs::path>& files, std::stop_token stop) {
    std::optional<fs::path> python = interpreter();
    if (!python)
        return std::nullopt;
    return facesWith(*python, files, std::move(stop));
}

std::vector<std::uint8_t> bmp(const RawFrame& frame) {
    // Sizes of 0 or below make an empty picture instead of a wrapped stride.
    const std::uint64_t width = frame.width > 0 ? static_cast<std::uint64_t>(frame.width) : 0;
    const std::uint64_t height = frame.height > 0 ? static_cast<std::uint64_t>(frame.height) : 0;
    const std::uint64_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint64_t imageSize = stride * height;
    std::vector<std::uint8_t> out(54 + imageSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLE(out, 2, 54 + imageSize, 4);
    putLE(out, 10, 54, 4);
    putLE(out, 14, 40, 4);
    putLE(out, 18, width, 4);
    putLE(out, 22, height, 4);
    putLE(out, 26, 1, 2);
    putLE(out, 28, 24, 2);
    putLE(out, 34, imageSize, 4);
    putLE(out, 38, 2835, 4);
    putLE(out, 42, 2835, 4);
    if (height == 0 || frame.rgba.size() < width * height * 4)
        return out;
    for (std::uint64_t k = 0; k < height; ++k) {
        const std::uint8_t* row = frame.rgba.data() + (height - 1 - k) * width * 4;
        std::uint8_t* target = out.data() + 54 + k * stride;
        for (std::uint64_t x = 0; x < width; ++x) {
            target[x * 3 + 0] = row[x * 4 + 2];
            target[x * 3 + 1] = row[x * 4 + 1];
            target[x * 3 + 2] = row[x * 4 + 0];
        }
    }
    return out;
}

std::optional<std::vector<std::vector<FaceBox>>> facesInFrames(const std::vector<RawFrame>& frames,
                                                               std::stop_token stop) {
    if (frames.empty() || !isAvailable())
        return std::nullopt;
    WorkFolder folder("mv-winrt-frames-");
    if (folder.error) {
        DevLog::log(DevLog::Level::warn, "vision", kSetupFailed, folder.error.message());
        return std::nullopt;
    }
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        fs::path file = folder.path / ("f" + std::to_string(i) + ".bmp");
        std::vector<std::uint8_t> bytes = bmp(frames[i]);
        if (!writeWhole(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            return std::nullopt;
        files.push_back(file);
    }
    std::optional<Boxes> boxes = faces(files, std::move(stop));
    if (!boxes)
        return std::nullopt;
    std::vector<std::vector<FaceBox>> out;
    for (auto& entry : *boxes)
        out.push_back(entry.value_or(std::vector<FaceBox>{}));
    return out;
}

} // namespace rediv::WinRTFaces
