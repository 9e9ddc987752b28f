#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "media/vision_engine.h"
#include "runtime/app_runtime.h"

namespace rediv {

// The vision engine of the kit's script "ruzar-vision/vision.py", run by the
// Python of the runtime's "cutout" environment: command lines in, progress
// lines and one JSON reply (the last line beginning "{") out.
class PythonVisionEngine final : public VisionEngine {
public:
    using LineCallback = std::function<void(const std::string&)>;
    // Starts the script with the arguments after its own, hands every
    // standard-output line to the callback and answers the last JSON line.
    using Runner = std::function<Result<std::string>(const std::vector<std::string>& args, const LineCallback& onLine,
                                                     std::stop_token stop)>;

    static constexpr std::string_view installHint =
        "ติดตั้ง “ตัดพื้นหลัง (คน/สินค้า)” ในหน้าตั้งค่าก่อน — ตัดในเครื่อง ฟรี ไม่อัปโหลด";
    static constexpr std::string_view scriptMissing =
        "ไม่พบสคริปต์ตัดพื้นหลัง (ruzar-vision/vision.py) — ติดตั้ง Dizezov ใหม่";
    // Every run but a matte's is stopped after this many seconds.
    static constexpr double timeLimit = 900;

    Runner run;
    std::filesystem::path models;
    std::optional<std::string> ffmpeg = "ffmpeg";
    std::optional<std::string> ffprobe = "ffprobe";
    std::function<std::optional<std::string>()> readiness = [] { return std::optional<std::string>(); };

    PythonVisionEngine(Runner run, std::filesystem::path models, std::optional<std::string> ffmpeg = "ffmpeg",
                       std::optional<std::string> ffprobe = "ffprobe",
                       std::function<std::optional<std::string>()> readiness = {});

    // Wired to a runtime: the Python of its "cutout-env", its "models", the
    // ffmpeg and ffprobe of the search path. Ready when the environment is
    // installed and, on Windows, the three model files are there (here the
    // script works without models). `scriptTimeLimit` replaces the 900 s
    // limit (tests).
    static PythonVisionEngine live(const AppRuntime& runtime, HostPlatform platform = HostPlatforms::current(),
                                   double scriptTimeLimit = timeLimit);

    static std::array<std::filesystem::path, 3> modelFiles(const std::filesystem::path& models);
    static bool modelsPresent(const std::filesystem::path& models);
    // The reply object of a script line; the Thai failure of a reply that
    // is not ok, not JSON or not an object.
    static Result<JSONValue> reply(std::string_view line);
    static std::optional<double> number(const JSONValue* value);
    struct Look {
        Rects faces;
        std::optional<OverlayPlacement::Rect> subject;
        friend bool operator==(const Look&, const Look&) = default;
    };
    // Exactly `count` entries from the reply's "frames" (boxes flipped to count from the bottom).
    static std::vector<Look> parseFrames(const JSONValue* frames, std::size_t count);
    // The option lists of the script, for the record.
    std::vector<std::string> matteArguments(const std::filesystem::path& source, BackgroundRemoval::Mode mode,
                                            const std::filesystem::path& to) const;
    std::vector<std::string> overlayArguments(const OverlayCutout& cutout, const std::filesystem::path& out) const;
    std::vector<std::string> productArguments(const std::filesystem::path& source,
                                              const std::optional<ProductCutout::Style>& style,
                                              const std::filesystem::path& out) const;

    std::optional<std::string> unavailable() const override;
    Result<void> makeMatte(const std::filesystem::path& source, BackgroundRemoval::Mode mode,
                           const std::filesystem::path& to, const Progress& progress,
                           std::stop_token stop = {}) const override;
    Result<std::pair<std::filesystem::path, OverlayCutout>>
    cutOverlay(const OverlayCutout& cutout, const std::filesystem::path& into, std::stop_token stop = {}) const override;
    Result<std::filesystem::path> cutProduct(const std::filesystem::path& source,
                                             const std::optional<ProductCutout::Style>& style,
                                             const std::filesystem::path& into,
                                             std::stop_token stop = {}) const override;
    std::optional<std::vector<Rects>> faces(const std::vector<ColorFrame>& frames,
                                            std::stop_token stop = {}) const override;
    std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>& frames,
                                            std::stop_token stop = {}) const override;

    // Faces and subject of each frame; nothing when unavailable or on any failure.
    std::optional<std::vector<Look>> look(const std::vector<ColorFrame>& frames, bool subject,
                                          std::stop_token stop = {}) const;
};

} // namespace rediv
