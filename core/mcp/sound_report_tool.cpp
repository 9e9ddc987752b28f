#include "mcp/sound_report_tool.h"

#include <cmath>

#include "export/sound_report_measure.h"
#include "mcp/project_read_tools.h"

namespace rediv::SoundReportTool {

double targetLUFS(const ReadOnlyProject& project) {
    const double asked = project.file.recipe.loudnessLUFS;
    return std::isfinite(asked) ? asked : EditRecipe::defaults().loudnessLUFS;
}

MCPToolResult getSoundReport(const ReadOnlyProject& project, std::string_view format,
                             const std::optional<std::string>& ffmpeg, const std::optional<std::string>& ffprobe) {
    if (!project.file.timeline)
        return MCPToolResult::failure("โปรเจกต์ " + project.id +
                                      " ยังไม่มีไทม์ไลน์ที่บันทึกไว้ — เปิดใน Dizezov เพื่อสร้างไทม์ไลน์ก่อน");
    if (!ffmpeg)
        return MCPToolResult::failure(
            "ยังไม่มี ffmpeg — กด \"ติดตั้งเครื่องมือ\" ก่อน · ffmpeg is not installed yet");
    std::variant<SoundReport, FFmpegSoundReport::Failure> measured =
        FFmpegSoundReport::report(*project.file.timeline, *ffmpeg, ffprobe);
    if (auto* failure = std::get_if<FFmpegSoundReport::Failure>(&measured))
        return MCPToolResult::failure(failure->message);
    const SoundReport& report = std::get<SoundReport>(measured);
    const double target = targetLUFS(project);
    if (format == "json")
        return MCPToolResult::fromJSON(report.json(target));
    return MCPToolResult::text(report.text(target));
}

} // namespace rediv::SoundReportTool
