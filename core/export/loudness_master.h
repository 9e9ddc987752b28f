#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/cut_master.h"

namespace rediv::FFmpegExport {

// Two-pass loudness master of an encoded file to −14 LUFS, −1 dBTP, LRA 11:
// pass one measures, pass two applies the measurement linearly, copying the
// video and writing the sound at 48 kHz with `audio` (default AAC at
// `audioBitrate`). Failures carry the Thai text of the pass that failed; a
// program that cannot be started gives the runner's own error.
Result<CutMaster::Loudness> loudnormMaster(const std::filesystem::path& input, const std::filesystem::path& output,
                                           const std::string& ffmpeg, const std::string& audioBitrate,
                                           const std::optional<std::vector<std::string>>& audio,
                                           std::stop_token stop = {});

// The second pass's filter from the first pass's report (values as printed);
// none when a value is missing ("วัดความดังเสียงไม่ได้") or the loudness is not
// finite ("ไม่มีเสียงให้ปรับความดัง").
Result<std::string> loudnormApplyFilter(std::string_view measureStandardError);

} // namespace rediv::FFmpegExport
