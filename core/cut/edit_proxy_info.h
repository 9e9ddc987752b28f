#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/ordered_json.h"
#include "base/result.h"

namespace rediv {

// One clip's edit proxy and extracted sound, with the counts that decide
// whether the proxy can be trusted. `work/proxies.json` is a compact array of
// these, keys in field order; every key is required when reading.
struct EditProxyInfo {
    std::string clip;   // the clip file's name without its extension
    std::string source;
    std::string proxy;
    std::string audio;  // work/audio/<clip>.wav
    double fps = 0;
    std::string fpsRational;
    long long sourceWidth = 0;
    long long sourceHeight = 0;
    long long sourceFrames = 0;
    long long expectedFrames = 0;
    long long proxyFrames = 0;
    double sourceDuration = 0;
    double proxyDuration = 0;
    bool reused = false;
    double seconds = 0;

    // Frames within 1 of the expected count and the length within one source
    // frame (a rate below 1 counts as 1) plus half a millisecond.
    bool matches() const;
    static bool matches(long long frames, long long expected, double duration, double sourceDuration, double fps);

    OrderedJSON encode() const;
    static Result<EditProxyInfo> decode(const JSONValue& value);

    friend bool operator==(const EditProxyInfo&, const EditProxyInfo&) = default;
};

namespace EditProxyInfos {
// One compact line; a NaN or infinity fails the write.
Result<std::string> encode(const std::vector<EditProxyInfo>& infos);
// Any element that fails makes the whole array fail.
Result<std::vector<EditProxyInfo>> decode(const JSONValue& value);
Result<void> write(const std::vector<EditProxyInfo>& infos, const std::filesystem::path& file);
Result<std::vector<EditProxyInfo>> read(const std::filesystem::path& file);
} // namespace EditProxyInfos

} // namespace rediv
