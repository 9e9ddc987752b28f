#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/stabilize_path.h"

namespace rediv {

// The file-free steps between the two ffmpeg passes of stabilisation: frame
// times from the analysis pass's showinfo lines, one shift per frame from
// its motion file, the crop window of a level and the crop command file of
// the render pass. Every text of any size parses in linear time.
namespace StabilizeFFmpeg {

struct Window {
    long w = 2;
    long h = 2;
    friend bool operator==(const Window&, const Window&) = default;
};

// The "pts_time:" of a showinfo line in seconds; nothing for other lines and
// for a token that is not a plain finite decimal number (NOPTS, inf, nan, hex).
std::optional<double> frameTime(std::string_view showinfo);
// One shift per line beginning "Frame", in full-size pixels: the medians of
// the whole-pixel "(LM x y …)" entries scaled by the factors, (0, 0) for a
// line without usable entries or with a median beyond a quarter of the
// analysed picture.
std::vector<StabilizePath::Shift> motions(std::string_view trf, long analysedWidth, long analysedHeight,
                                          double scaleX, double scaleY);
// The element at count / 2 of the sorted list (the upper middle for an even count).
double median(std::vector<long long> values);
// The largest even size (at least 2) within the frame divided by the zoom.
Window window(long width, long height, double zoom);
// The sendcmd text: per frame "%.4f crop x %.2f, crop y %.2f;" at the time
// half-way from the previous frame, the window centred plus the correction,
// kept inside the frame.
std::string commands(const std::vector<StabilizePath::Shift>& corrections, const std::vector<double>& times,
                     long width, long height, Window window);

} // namespace StabilizeFFmpeg

// Frame times gathered on the runner's reading thread while the analysis
// pass runs, read once it has ended.
class TimeList {
public:
    void append(double time);
    std::vector<double> all() const;

private:
    mutable std::mutex m_lock;
    std::vector<double> m_times;
};

} // namespace rediv
