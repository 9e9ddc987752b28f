#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "runtime/app_runtime.h"

namespace rediv::PreviewProxy {

// Small H.264 copies (long side at most 960, 8-bit 4:2:0, AAC stereo, fast
// start) of large or HDR camera files, cached under the runtime's
// "cache/preview-proxies" by a digest of the source's path, size and
// modification time.
inline constexpr std::string_view flag = "--proxy";
inline constexpr int longSide = 960;

// A ready proxy (new or reused), or a Thai sentence for the user.
struct Outcome {
    std::optional<std::filesystem::path> file;
    std::string message;

    static Outcome ready(std::filesystem::path file) { return {std::move(file), {}}; }
    static Outcome failed(std::string message) { return {std::nullopt, std::move(message)}; }
    bool isReady() const { return file.has_value(); }
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Makes or reuses the proxy of `source`. `onProgress` gets 0 … 1 from the
// runner's reading thread. One process at a time works on one proxy name
// (a lock file beside it); a second waits, then reuses.
Outcome make(const std::filesystem::path& source, const AppRuntime& runtime = AppRuntime::current(),
             const std::function<void(double)>& onProgress = {}, std::stop_token stop = {});
// The proxy's name: nothing when the source's attributes cannot be read.
std::optional<std::filesystem::path> proxyURL(const std::filesystem::path& source,
                                              const AppRuntime& runtime = AppRuntime::current());
std::filesystem::path directory(const AppRuntime& runtime = AppRuntime::current());

// The first video stream's colour transfer, trimmed and lower-cased (maybe
// empty); nothing when ffprobe cannot be run.
std::optional<std::string> transfer(const std::filesystem::path& source, const std::string& ffprobe);
// A high-dynamic-range colour transfer ("arib-std-b67" or "smpte2084"),
// trimmed of white space and compared in lower case.
bool isHDR(std::string_view transfer);
std::string toneMap(std::string_view transfer);
// The encode's 33 arguments; no tone mapping without a transfer.
std::vector<std::string> arguments(const std::string& source, const std::string& output,
                                   const std::optional<std::string>& transfer);

// One compact JSON line with sorted keys ("{}" when the value cannot be
// written), in one write under the process-wide output lock.
void write(const JSONValue& object);

} // namespace rediv::PreviewProxy
