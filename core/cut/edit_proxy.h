#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "cut/edit_proxy_info.h"
#include "cut/media_probe.h"

namespace rediv {

class ToolRunner;

// The first 20 lower-case hex digits of the SHA-256 of the text's bytes.
namespace SHA256Hex {
std::string prefix20(std::string_view text);
}

// Small H.264 copies (short side at most 540) of source clips for the cut
// agent, at the source's own constant frame rate, with the sound as a
// 48 kHz stereo 16-bit WAV, made with one ffmpeg run and proved against the
// source (frames and length within one frame). A proxy is named by a digest
// of the source's path, size and modification time, so an unchanged source
// finds its proxy again.
namespace EditProxy {

// `progress` gets 0 … 1, from the runner's reading thread while ffmpeg runs.
Result<EditProxyInfo> buildEditProxy(const std::string& clip, const std::filesystem::path& source,
                                     const std::filesystem::path& cacheDirectory,
                                     const std::filesystem::path& audioFile, ToolRunner& runner,
                                     const std::function<void(double)>& progress, std::stop_token stop = {});

// "<path>|<size>|<mtime seconds>" hashed; size and time 0 when unreadable.
std::string digest(const std::filesystem::path& source);
// <cache>/proxies/<digest>.mp4
std::filesystem::path editProxyFile(const std::filesystem::path& source, const std::filesystem::path& cacheDirectory);

// The pieces of a build, for tests.
long long targetShortSide(long long width, long long height);
std::string scaleFilter(long long width, long long height);
long long expectedFrames(const MediaProbe& source);
std::vector<std::string> buildArguments(const MediaProbe& source, const std::filesystem::path& sourceFile,
                                        const std::filesystem::path& partial, const std::filesystem::path& audioFile);

} // namespace EditProxy
} // namespace rediv
