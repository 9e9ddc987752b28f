#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_plan.h"
#include "export/export_records.h"
#include "timeline/project_cover.h"

namespace rediv {
struct TimelineDocument;
}

// The FFmpeg work around still pictures of an export: the small runner, the
// poster JPEG, the cover embedded in an MP4, the app's title lists ("ffconcat"
// files) and one timeline frame rendered to a picture. Failures are answered
// as false (or the unchanged list path); nothing here throws.
namespace rediv::FFmpegCover {

// FFmpeg with "-hide_banner -loglevel error -nostdin -y" before `arguments`;
// true when it exited 0 within `timeout` seconds. A failure logs a "cover"
// warning with the last four lines of its standard error.
bool ffmpeg(const std::string& program, const std::vector<std::string>& arguments, double timeout,
            std::stop_token stop = {});

// Premultiplied scale to cover W×H, centre crop, 24-bit RGB.
std::string fill(int width, int height);

// Any picture as a W×H JPEG at `to`, replacing an older one in one step.
bool writeJPEG(const std::string& picture, int width, int height, const std::filesystem::path& to,
               const std::string& program, std::stop_token stop = {});

// The cover as the attached picture of an MP4/M4V, replacing the video in one
// step; a remux smaller than the video is thrown away.
bool embed(const std::filesystem::path& cover, const std::filesystem::path& video, const std::string& program,
           std::stop_token stop = {});

struct ConcatEntry {
    std::string file;     // absolute path
    std::int64_t micros = 0;
    friend bool operator==(const ConcatEntry&, const ConcatEntry&) = default;
};

// The entries of an ffconcat list in our strict form (header, file/duration
// pairs, closing repeat of the last file); none for anything else.
std::optional<std::vector<ConcatEntry>> ffconcatEntries(std::string_view text, const std::filesystem::path& base);

// A ".png" title as a list holding it until `at` + 10 s; other paths unchanged.
std::string held(const std::string& list, double at, const std::filesystem::path& folder);
// An ffconcat list cut to the entries from one second before `at` to one
// second after max(`at`, `until`), each keeping its start time; the list
// itself when there is nothing to cut.
std::string around(const std::string& list, double at, std::optional<double> until,
                   const std::filesystem::path& folder);

// One frame `at` of a document rendered to the picture `to` through two plans
// (the first only for its duration; titles cut around it when `quick`), in the
// existing working folder `folder`. True when FFmpeg succeeded and `to` exists.
struct FrameRequest {
    std::string ffmpeg;
    FFmpegDialect dialect = FFmpegDialect::debian51();
    FFmpegExport::Prepared prepared;
    std::optional<std::string> titles;
    std::vector<FFmpegExport::TitleLayer> titleLayers;
    bool appPaints = false;
    std::filesystem::path folder;
    bool quick = true;
};
bool grabFrame(const TimelineDocument& document, double at, const std::filesystem::path& to,
               const FrameRequest& request, std::stop_token stop = {});

// The project's poster "cache/poster.jpg" from its cover choice (the given
// one, else the document's), then the choice as "cache/poster-cover.json";
// true when the JPEG was written. Without a cover or an FFmpeg, false.
struct PosterRequest {
    std::optional<std::string> ffmpeg; // looked up on the children's search path when absent
    std::optional<ProjectCover> cover;
    std::optional<std::string> titles;
    std::vector<FFmpegExport::TitleLayer> titleLayers;
    bool appPaints = false;
};
bool writePoster(const TimelineDocument& document, const std::filesystem::path& projectDir,
                 const PosterRequest& request = {}, std::stop_token stop = {});

// The note for a poster drawn from a timeline frame without the app's titles.
inline constexpr std::string_view posterNote =
    "รูปหน้าโปรเจกต์จากเฟรมนี้ยังไม่มีตัวหนังสือ (ตัวหนังสือวาดโดยแอป) — วิดีโอที่ส่งออกมีครบ";

} // namespace rediv::FFmpegCover

namespace rediv::FFmpegExport {
// A plan request filled with the prepared facts of the sources.
PlanRequest preparedRequest(const Prepared& prepared);
} // namespace rediv::FFmpegExport
