#include "media/python_vision_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "base/uuid.h"
#include "media/face_zones.h"
#include "media/matte_cache.h"
#include "media/media_source.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "runtime/house_scripts.h"
#include "runtime/kit_locator.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

// A reply line longer than this is taken as unreadable rather than parsed.
constexpr std::size_t kReplyLimit = 1 << 20;

// The last line beginning "{" that the script printed, handed from the
// runner's reading thread to the waiting caller.
class LastJSONLine {
public:
    void offer(const std::string& line) {
        if (!line.starts_with("{"))
            return;
        std::lock_guard guard(m_lock);
        m_line = line.size() > kReplyLimit ? std::string("{") : line;
    }
    std::optional<std::string> line() const {
        std::lock_guard guard(m_lock);
        return m_line;
    }

private:
    mutable std::mutex m_lock;
    std::optional<std::string> m_line;
};

std::string stroke(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

fs::path absolutePath(const fs::path& path) { return fs::absolute(path).lexically_normal(); }

fs::path pictureOf(const std::string& sourceURL) {
    return absolutePath(MediaSource::filePath(sourceURL).value_or(fs::path(sourceURL)));
}

Result<std::string> runScript(const AppRuntime& runtime, HostPlatform platform, double limit,
                              const std::vector<std::string>& args, const PythonVisionEngine::LineCallback& onLine,
                              std::stop_token stop) {
    if (!RuntimeInstaller::isInstalled(RuntimeComponent::cutout, runtime, platform))
        return VisionFailure::notInstalled(std::string(PythonVisionEngine::installHint));
    std::vector<std::string> argv;
    if (std::optional<fs::path> script = HouseScripts::bundledScript(HouseScript::vision, HouseScripts::bundledRoot()))
        argv.push_back(script->string());
    else if (std::optional<HouseScripts::Command> command =
                 HouseScripts::command(HouseScript::vision, KitLocator::current().kitRoot))
        argv = command->argv;
    else
        return VisionFailure::notInstalled(std::string(PythonVisionEngine::scriptMissing));
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessSpec spec(runtime.venvPython(RuntimeComponent::cutout, platform).string(), std::move(argv));
    if (args.empty() || args.front() != "matte")
        spec.timeout = limit;
    auto last = std::make_shared<LastJSONLine>();
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [last, onLine](const std::string& line) {
        last->offer(line);
        if (onLine)
            onLine(line);
    };
    Result<ProcessResult> result = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), std::move(callbacks), stop);
    if (!result)
        return result.error();
    if (result->wasCancelled || stop.stop_requested())
        return VisionFailure::cancelled();
    if (std::optional<std::string> line = last->line())
        return *line;
    return VisionFailure::script("ตัดพื้นหลังไม่สำเร็จ — " + ProcessResult::tail(result->stderr, 3, true));
}

// The folder of one look: "mv-vision-<UUID>" in the temporary folder, made
// exclusively and removed with its contents on every path.
class LookFolder {
public:
    LookFolder() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec)
            return;
        const fs::path path = base / ("mv-vision-" + UUID::random().uuidString());
        if (fs::create_directory(path, ec))
            m_path = path;
    }
    ~LookFolder() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    LookFolder(const LookFolder&) = delete;
    LookFolder& operator=(const LookFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

bool wholeFrame(const ColorFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    const unsigned __int128 bytes = static_cast<unsigned __int128>(frame.width) *
                                    static_cast<unsigned __int128>(frame.height) * 4;
    return bytes == frame.rgba.size();
}

Result<void> writeBytes(const fs::path& file, std::string_view bytes) {
    Result<void> made = createFileExclusively(file, bytes, 0600);
    return made;
}

} // namespace

PythonVisionEngine::PythonVisionEngine(Runner run, fs::path models, std::optional<std::string> ffmpeg,
                                       std::optional<std::string> ffprobe,
                                       std::function<std::optional<std::string>()> readiness)
    : run(std::move(run)), models(std::move(models)), ffmpeg(std::move(ffmpeg)), ffprobe(std::move(ffprobe)) {
    if (readiness)
        this->readiness = std::move(readiness);
}

PythonVisionEngine PythonVisionEngine::live(const AppRuntime& runtime, HostPlatform platform, double scriptTimeLimit) {
    const fs::path models = runtime.root / "models";
    const EnvironmentMap environment = currentEnvironment();
    auto readiness = [runtime, platform, models]() -> std::optional<std::string> {
        const bool installed = RuntimeInstaller::isInstalled(RuntimeComponent::cutout, runtime, platform);
        // The script of this platform needs no model files; Windows' does.
        const bool modelsReady = platform != HostPlatform::windows || modelsPresent(models);
        if (installed && modelsReady)
            return std::nullopt;
        return std::string(installHint);
    };
    Runner runner = [runtime, platform, scriptTimeLimit](const std::vector<std::string>& args,
                                                         const LineCallback& onLine, std::stop_token stop) {
        return runScript(runtime, platform, scriptTimeLimit, args, onLine, std::move(stop));
    };
    return PythonVisionEngine(std::move(runner), models,
                              RuntimePath::which("ffmpeg", std::nullopt, HostPlatforms::current(), environment),
                              RuntimePath::which("ffprobe", std::nullopt, HostPlatforms::current(), environment),
                              std::move(readiness));
}

std::array<fs::path, 3> PythonVisionEngine::modelFiles(const fs::path& models) {
    return {models / "u2net" / "u2net.onnx", models / "u2net" / "u2net_human_seg.onnx",
            models / "faces" / "version-RFB-320.onnx"};
}

bool PythonVisionEngine::modelsPresent(const fs::path& models) {
    for (const fs::path& file : modelFiles(models)) {
        if (!pathExists(file))
            return false;
    }
    return true;
}

Result<JSONValue> PythonVisionEngine::reply(std::string_view line) {
    Result<JSONValue> parsed = parseJSON(line);
    if (!parsed || !parsed->isObject())
        return VisionFailure::script("อ่านผลการตัดพื้นหลังไม่ได้");
    const JSONValue* ok = parsed->find("ok");
    if (ok && ok->isBool() && ok->asBool())
        return std::move(*parsed);
    const JSONValue* messageTH = parsed->find("message_th");
    const JSONValue* code = parsed->find("error");
    const std::string error = code && code->isString() ? code->asString() : std::string();
    std::string message = "ตัดพื้นหลังไม่สำเร็จ";
    if (messageTH && messageTH->isString())
        message = messageTH->asString();
    else if (code && code->isString())
        message = error;
    if (std::optional<ProductCutout::Failure> failure = ProductCutout::failureFromEngineCode(error))
        return ProductCutout::error(*failure);
    if (error == "model_missing" || error == "env_missing")
        return VisionFailure::notInstalled(message);
    return VisionFailure::script(message);
}

std::optional<double> PythonVisionEngine::number(const JSONValue* value) {
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->asNumber();
}

std::vector<PythonVisionEngine::Look> PythonVisionEngine::parseFrames(const JSONValue* frames, std::size_t count) {
    std::vector<Look> looks;
    const auto numbers = [](const JSONValue* list) {
        std::vector<double> found;
        if (!list || !list->isArray())
            return found;
        for (const JSONValue& element : list->asArray()) {
            if (std::optional<double> n = number(&element))
                found.push_back(*n);
        }
        return found;
    };
    if (frames && frames->isArray()) {
        for (const JSONValue& entry : frames->asArray()) {
            if (looks.size() == count)
                break;
            Look look;
            const JSONValue* faces = entry.isObject() ? entry.find("faces") : nullptr;
            if (faces && faces->isArray()) {
                for (const JSONValue& box : faces->asArray()) {
                    if (std::optional<OverlayPlacement::Rect> rect = FaceZones::yUp(numbers(&box)))
                        look.faces.push_back(*rect);
                }
            }
            if (entry.isObject())
                look.subject = FaceZones::yUp(numbers(entry.find("subject")));
            looks.push_back(std::move(look));
        }
    }
    looks.resize(count);
    return looks;
}

std::optional<std::string> PythonVisionEngine::unavailable() const { return readiness(); }

std::vector<std::string> PythonVisionEngine::matteArguments(const fs::path& source, BackgroundRemoval::Mode mode,
                                                            const fs::path& to) const {
    std::vector<std::string> args = {"matte",  "--models", models.string(), "--source", absolutePath(source).string(),
                                     "--out",  absolutePath(to).string(), "--mode", std::string(rawValue(mode))};
    if (ffmpeg)
        args.insert(args.end(), {"--ffmpeg", *ffmpeg});
    if (ffprobe)
        args.insert(args.end(), {"--ffprobe", *ffprobe});
    return args;
}

std::vector<std::string> PythonVisionEngine::overlayArguments(const OverlayCutout& cutout, const fs::path& out) const {
    std::vector<std::string> args = {"cutout", "--models", models.string(), "--image",
                                     pictureOf(cutout.sourceURL).string(), "--out", absolutePath(out).string()};
    if (cutout.dieCut)
        args.insert(args.end(), {"--die-cut", "--stroke", stroke(cutout.stroke), "--color", cutout.colorHex});
    if (cutout.shadow)
        args.push_back("--shadow");
    return args;
}

std::vector<std::string> PythonVisionEngine::productArguments(const fs::path& source,
                                                              const std::optional<ProductCutout::Style>& style,
                                                              const fs::path& out) const {
    std::vector<std::string> args = {"cutout", "--models", models.string(), "--image", absolutePath(source).string(),
                                     "--out",  absolutePath(out).string(), "--crop-only"};
    if (style && style->stroke > 0)
        args.insert(args.end(), {"--die-cut", "--stroke", stroke(style->stroke), "--color", style->colorHex});
    if (style && style->shadow)
        args.push_back("--shadow");
    return args;
}

Result<void> PythonVisionEngine::makeMatte(const fs::path& source, BackgroundRemoval::Mode mode, const fs::path& to,
                                           const Progress& progress, std::stop_token stop) const {
    const LineCallback watch = [&progress](const std::string& line) {
        if (!line.starts_with("{\"progress\"") || !progress)
            return;
        Result<JSONValue> parsed = parseJSON(line);
        if (!parsed || !parsed->isObject())
            return;
        if (std::optional<double> value = number(parsed->find("progress")))
            progress(std::isnan(*value) ? 0 : std::clamp(*value, 0.0, 1.0));
    };
    Result<std::string> answer = run(matteArguments(source, mode, to), watch, std::move(stop));
    if (!answer)
        return answer.error();
    Result<JSONValue> object = reply(*answer);
    if (!object)
        return object.error();
    if (progress)
        progress(1.0);
    return {};
}

Result<std::pair<fs::path, OverlayCutout>> PythonVisionEngine::cutOverlay(const OverlayCutout& cutout,
                                                                          const fs::path& into,
                                                                          std::stop_token stop) const {
    const fs::path out = absolutePath(into) / VisionFiles::cutoutName(cutout);
    Result<std::string> answer = run(overlayArguments(cutout, out), {}, std::move(stop));
    if (!answer)
        return answer.error();
    Result<JSONValue> object = reply(*answer);
    if (!object)
        return object.error();
    const std::optional<double> x = number(object->find("x"));
    const std::optional<double> y = number(object->find("y"));
    const std::optional<double> width = number(object->find("width"));
    const std::optional<double> height = number(object->find("height"));
    const std::optional<double> aspect = number(object->find("source_aspect"));
    if (!x || !y || !width || !height || !aspect || !(*width > 0) || !(*height > 0))
        return VisionFailure::script("อ่านตำแหน่งของภาพที่ตัดไม่ได้");
    OverlayCutout placed = cutout;
    placed.x = *x;
    placed.y = *y;
    placed.width = *width;
    placed.height = *height;
    placed.sourceAspect = *aspect;
    return std::pair{out, placed};
}

Result<fs::path> PythonVisionEngine::cutProduct(const fs::path& source,
                                                const std::optional<ProductCutout::Style>& style,
                                                const fs::path& into, std::stop_token stop) const {
    const fs::path out = absolutePath(into) / VisionFiles::productName(source, style);
    if (pathExists(out))
        return out;
    Result<std::string> answer = run(productArguments(source, style, out), {}, std::move(stop));
    if (!answer)
        return answer.error();
    Result<JSONValue> object = reply(*answer);
    if (!object)
        return object.error();
    return out;
}

std::optional<std::vector<PythonVisionEngine::Look>>
PythonVisionEngine::look(const std::vector<ColorFrame>& frames, bool subject, std::stop_token stop) const {
    if (frames.empty() || readiness())
        return std::nullopt;
    LookFolder folder;
    const auto fail = [](const std::string& why) -> std::optional<std::vector<Look>> {
        DevLog::log(DevLog::Level::warn, "vision", "หาหน้าคนไม่สำเร็จ", why);
        return std::nullopt;
    };
    if (folder.path().empty())
        return fail("สร้างโฟลเดอร์ชั่วคราวไม่ได้");
    // A frame whose bytes do not match its size is not sent; its entry stays empty.
    std::vector<std::size_t> sent;
    JSONValue entries = JSONValue::array();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!wholeFrame(frames[i]))
            continue;
        const fs::path file = folder.path() / ("f" + std::to_string(i) + ".rgba");
        const std::string_view bytes(reinterpret_cast<const char*>(frames[i].rgba.data()), frames[i].rgba.size());
        if (Result<void> written = writeBytes(file, bytes); !written)
            return fail(written.error().message);
        entries.push(JSONObject{{"path", file.string()}, {"width", frames[i].width}, {"height", frames[i].height}});
        sent.push_back(i);
    }
    std::vector<Look> looks(frames.size());
    if (sent.empty())
        return looks;
    const fs::path list = folder.path() / "frames.json";
    Result<std::string> listText = writeJSON(entries);
    if (!listText)
        return fail(listText.error().message);
    if (Result<void> written = writeBytes(list, *listText); !written)
        return fail(written.error().message);
    std::vector<std::string> args = {"faces", "--models", models.string(), "--list", list.string()};
    if (subject)
        args.push_back("--subject");
    Result<std::string> answer = run(args, {}, std::move(stop));
    if (!answer)
        return fail(answer.error().message);
    Result<JSONValue> object = reply(*answer);
    if (!object)
        return fail(object.error().message);
    const std::vector<Look> found = parseFrames(object->find("frames"), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k)
        looks[sent[k]] = found[k];
    return looks;
}

std::optional<std::vector<VisionEngine::Rects>> PythonVisionEngine::faces(const std::vector<ColorFrame>& frames,
                                                                          std::stop_token stop) const {
    std::optional<std::vector<Look>> looks = look(frames, false, std::move(stop));
    if (!looks)
        return std::nullopt;
    std::vector<Rects> out;
    for (const Look& look : *looks)
        out.push_back(look.faces);
    return out;
}

std::optional<std::vector<VisionEngine::Zones>> PythonVisionEngine::zones(const std::vector<ColorFrame>& frames,
                                                                          std::stop_token stop) const {
    std::optional<std::vector<Look>> looks = look(frames, true, std::move(stop));
    if (!looks)
        return std::nullopt;
    std::vector<Zones> out;
    for (const Look& look : *looks)
        out.push_back(FaceZones::zones(look.faces, look.subject));
    return out;
}

} // namespace rediv
