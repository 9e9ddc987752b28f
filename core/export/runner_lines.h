#pragma once

#include <functional>
#include <string>

#include "export/export_records.h"

namespace rediv {
class JSONValue;
}

// The lines the export mode writes and reads around one FFmpeg run.
namespace rediv::FFmpegExport {

// Compact JSON with sorted keys; "{}" when the value cannot be written.
std::string jsonLine(const JSONValue& object);
// Writes one JSON line to `fd` (standard output) under one process-wide lock,
// so lines of the reading thread and the main thread never mix.
void write(const JSONValue& object, int fd = 1);

// {"fraction": x rounded to three decimals, halves away from zero, "type": "progress"}.
JSONValue progressLine(double fraction);

using LineHandler = std::function<void(const std::string&)>;
using FractionHandler = std::function<void(double)>;

// The reader of FFmpeg's "-progress pipe:1" lines for a whole run: each line
// goes to `lines` first; "out_time_us=" becomes seconds for `time` when given,
// else a fraction of `planDuration` (0 … 1) times `share` for `report`.
LineHandler progressReader(LineHandler lines, std::function<void(double)> time, double planDuration, double share,
                           FractionHandler report);

// The reader of one piece of a piecewise run: frames counted in `frames`,
// progress (pieceStart + t) / wholeDuration of 97 % of `share`; the rest is
// left for joining the pieces.
LineHandler pieceProgressReader(FrameCount& frames, double pieceStart, double wholeDuration, double share,
                                FractionHandler report);

enum class StopReason { stopLine, endOfInput };

// Reads lines from `fd` until one is "stop" (spaces and tabs trimmed) or the
// input ends, then calls `cancel`. Other lines are ignored.
StopReason listenForStop(int fd, const std::function<void()>& cancel);

} // namespace rediv::FFmpegExport
