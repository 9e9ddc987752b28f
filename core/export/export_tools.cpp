#include "export/export_tools.h"

#include "export/export_jobs.h"
#include "mcp/project_read_tools.h"

namespace rediv::ExportTools {

namespace {

using MCPToolArgs::Args;

MCPOutcome<std::optional<double>> optionalNumber(const Args& args, std::string_view key) {
    const auto it = args.find(key);
    if (it == args.end() || it->second.isNull())
        return std::optional<double>();
    if (!it->second.isNumber())
        return MCPError::invalidParams(std::string(key) + " must be a number");
    return std::optional<double>(it->second.asNumber());
}

MCPOutcome<std::string> jobID(const Args& args, std::string_view tool) {
    auto id = MCPToolArgs::optionalString(args, "job_id");
    if (!id.ok())
        return id.protocolError();
    if (!id.value() || id.value()->empty())
        return MCPToolArgs::missing("job_id", tool, "");
    return *id.value();
}

MCPToolResult unknownJob(const std::string& id) {
    return MCPToolResult::failure("ไม่พบงาน " + id + " · unknown job " + id);
}

} // namespace

MCPOutcome<MCPToolResult> exportProject(const Args& args, const std::filesystem::path& projectsDir) {
    auto projectID = MCPToolArgs::optionalString(args, "project_id");
    if (!projectID.ok())
        return projectID.protocolError();
    if (!projectID.value())
        return MCPToolArgs::missing("project_id", "export_project", "");
    const auto project = ProjectReadTools::readProject(projectsDir, *projectID.value());
    if (const std::string* refusal = std::get_if<std::string>(&project))
        return MCPToolResult::failure(*refusal);

    FFmpegExportTool::Request request{*projectID.value(), std::get<ReadOnlyProject>(project).dir};
    auto preset = MCPToolArgs::optionalString(args, "preset");
    auto output = MCPToolArgs::optionalString(args, "output_path");
    auto titles = MCPToolArgs::optionalString(args, "titles");
    auto aspect = MCPToolArgs::optionalString(args, "aspect");
    auto format = MCPToolArgs::optionalString(args, "format");
    auto resolution = MCPToolArgs::optionalInt(args, "resolution");
    auto fps = optionalNumber(args, "fps");
    auto overwrite = MCPToolArgs::optionalBool(args, "overwrite", "overwrite must be a boolean");
    auto allowMissing = MCPToolArgs::optionalBool(args, "allow_missing", "allow_missing must be a boolean");
    auto cover = MCPToolArgs::optionalBool(args, "cover_first_frame", "cover_first_frame must be a boolean");
    for (const MCPError* error :
         {preset.ok() ? nullptr : &preset.protocolError(), output.ok() ? nullptr : &output.protocolError(),
          titles.ok() ? nullptr : &titles.protocolError(), aspect.ok() ? nullptr : &aspect.protocolError(),
          format.ok() ? nullptr : &format.protocolError(), resolution.ok() ? nullptr : &resolution.protocolError(),
          fps.ok() ? nullptr : &fps.protocolError(), overwrite.ok() ? nullptr : &overwrite.protocolError(),
          allowMissing.ok() ? nullptr : &allowMissing.protocolError(), cover.ok() ? nullptr : &cover.protocolError()})
        if (error)
            return *error;

    request.presetID = preset.value();
    if (output.value() && !output.value()->empty()) {
        auto checked = ExportJobPaths::mcpOutputPath(*output.value());
        if (const ExportPathRefusal* refusal = std::get_if<ExportPathRefusal>(&checked))
            return MCPError::invalidParams(refusal->message);
        request.output = std::get<std::filesystem::path>(checked);
    }
    request.overwrite = overwrite.value();
    request.allowMissing = allowMissing.value().value_or(false);
    if (titles.value() && !titles.value()->empty())
        request.titles = titles.value();
    std::optional<int> height;
    if (resolution.value())
        height = static_cast<int>(*resolution.value());
    request.choices = FFmpegExportTool::choiceArgs(aspect.value(), height, fps.value(), format.value());
    request.coverFirstFrame = cover.value().value_or(false);

    auto started = FFmpegExportTool::start(request);
    if (const ExportPathRefusal* refusal = std::get_if<ExportPathRefusal>(&started))
        return MCPToolResult::failure(refusal->message);
    return MCPToolResult::fromJSON(std::get<std::shared_ptr<FFmpegExportJob>>(started)->json());
}

MCPOutcome<MCPToolResult> getJob(const Args& args) {
    auto id = jobID(args, "get_job");
    if (!id.ok())
        return id.protocolError();
    const auto job = FFmpegExportJobRegistry::shared().job(id.value());
    return job ? MCPToolResult::fromJSON(job->json()) : unknownJob(id.value());
}

MCPOutcome<MCPToolResult> cancelJob(const Args& args) {
    auto id = jobID(args, "cancel_job");
    if (!id.ok())
        return id.protocolError();
    const auto job = FFmpegExportJobRegistry::shared().cancel(id.value());
    return job ? MCPToolResult::fromJSON(job->json()) : unknownJob(id.value());
}

} // namespace rediv::ExportTools
