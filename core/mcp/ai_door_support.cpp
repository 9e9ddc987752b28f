// The routing of project changes by the MCP tools: live to the running app, or
// headless into project.json under the project lock.
#include "mcp/ai_door_support.h"

#include "mcp/mcp_tool_args.h"
#include "mcp/rediv_mcp_tools.h"
#include "project/project_id.h"
#include "project/project_lock.h"
#include "project/project_repository.h"

namespace rediv {
namespace {

constexpr const char* kLockOwner = "Dizezov MCP";

MCPToolResult answer(const std::string& projectID, bool changed, const std::string& message,
                     const std::optional<std::filesystem::path>& backup) {
    MCPJSON out = MCPJSON::object();
    out["via"] = "headless";
    out["project_id"] = projectID;
    out["changed"] = changed;
    out["message"] = message;
    if (backup)
        out["backup"] = backup->string();
    return MCPToolResult::fromJSON(out);
}

} // namespace

std::optional<RedivLiveClient> RedivMCPTools::runningApp() const {
    if (isWindowsAppCore)
        return std::nullopt;
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir, liveProbeTimeout);
    if (probe.state == RedivLiveProbe::AppState::unresponsive)
        probe = RedivLiveProbe::probe(runDir, liveRetryTimeout);
    if (probe.state != RedivLiveProbe::AppState::running)
        return std::nullopt;
    return probe.client;
}

std::optional<RedivLiveClient> RedivMCPTools::liveClient(std::string_view projectID) const {
    if (isWindowsAppCore)
        return std::nullopt;
    RedivLiveProbe probe = RedivLiveProbe::probe(runDir, liveProbeTimeout);
    if (probe.state == RedivLiveProbe::AppState::unresponsive)
        probe = RedivLiveProbe::probe(runDir, liveRetryTimeout);
    if (probe.state != RedivLiveProbe::AppState::running || probe.openProjectID != projectID)
        return std::nullopt;
    return probe.client;
}

std::optional<MCPToolResult> RedivMCPTools::liveAnswerIfKnown(const RedivLiveClient& client, std::string_view method,
                                                              const Args& params, double timeout) const {
    const std::string line = RedivLiveClient::requestLine(method, params, client.info.token) + "\n";
    auto exchanged = RedivLiveClient::socketExchange(client.info.socket, line, timeout);
    LiveFailure failure = std::string();
    if (auto* error = std::get_if<RedivLiveClient::LiveError>(&exchanged)) {
        failure = *error;
    } else {
        auto reply = RedivLiveClient::parseReply(std::get<std::string>(exchanged));
        if (auto* result = std::get_if<MCPJSON>(&reply))
            return MCPToolResult::fromJSON(*result);
        if (auto* error = std::get_if<RedivLiveClient::LiveError>(&reply))
            failure = *error;
        else
            failure = std::get<std::string>(reply);
    }
    if (auto* error = std::get_if<RedivLiveClient::LiveError>(&failure);
        error && liveUnknownGoesHeadless && error->kind == RedivLiveClient::LiveError::Kind::remote &&
        error->remote.code == -32601)
        return std::nullopt;
    return liveFailure(failure, method);
}

MCPToolResult RedivMCPTools::liveFailure(const LiveFailure& failure, std::string_view method) {
    if (auto* error = std::get_if<RedivLiveClient::LiveError>(&failure)) {
        if (error->kind == RedivLiveClient::LiveError::Kind::remote && error->remote.code == -32601)
            return MCPToolResult::failure(
                "แอป Dizezov ที่เปิดอยู่เป็นรุ่นที่ยังไม่รู้จักคำสั่งนี้ — ไม่ได้เปลี่ยนอะไร อัปเดตแอป หรือปิดโปรเจกต์ในแอปแล้วเรียกใหม่ · "
                "the running Dizezov is too old for this (" +
                std::string(method) + "); nothing changed");
        return MCPToolResult::failure(error->description());
    }
    return MCPToolResult::failure(std::get<std::string>(failure));
}

MCPToolResult RedivMCPTools::writeProjectHeadless(const std::string& projectID, const std::filesystem::path& dir,
                                                  const Change& change) const {
    std::unique_ptr<ProjectLock> lock = ProjectLock::tryAcquire(dir, kLockOwner);
    if (!lock)
        return MCPToolResult::failure("โปรเจกต์ " + projectID +
                                      " เปิดอยู่ใน Dizezov แต่ต่อช่อง live ไม่ได้ — ไม่เขียนทับ ลองใหม่อีกครั้ง · project is "
                                      "open in Dizezov and its live socket did not answer; nothing written");
    Result<PeekedProject> peeked = ProjectRepository::peek(dir);
    if (!peeked)
        return MCPToolResult::failure(peeked.error().message);
    if (!peeked->issues.empty()) {
        std::string first;
        for (std::size_t i = 0; i < peeked->issues.size() && i < 3; ++i)
            first += (i ? "; " : "") + peeked->issues[i];
        return MCPToolResult::failure("project.json มีส่วนที่ Dizezov รุ่นนี้อ่านไม่ได้ (" +
                                      std::to_string(peeked->issues.size()) + " จุด) — ไม่เขียนแบบ headless · " + first);
    }
    RedivProjectFile& file = peeked->file;
    ChangeAnswer changed = change(file);
    if (auto* refusal = std::get_if<AIDoorRefusal>(&changed))
        return MCPToolResult::failure(refusal->message);
    if (auto* error = std::get_if<Error>(&changed))
        return MCPToolResult::failure(error->message);
    const std::optional<std::string>& message = std::get<std::optional<std::string>>(changed);
    if (!message)
        return answer(projectID, false, "ไม่มีอะไรเปลี่ยน", std::nullopt);
    Result<std::filesystem::path> backup = ProjectRepository::backup(dir);
    if (!backup)
        return MCPToolResult::failure("บันทึก project.json ไม่สำเร็จ: " + backup.error().message);
    file.updatedAt = projectNow();
    if (Result<void> saved = ProjectRepository::save(file, dir); !saved)
        return MCPToolResult::failure("บันทึก project.json ไม่สำเร็จ: " + saved.error().message);
    return answer(projectID, true, *message, *backup);
}

MCPOutcome<std::pair<std::string, std::filesystem::path>> RedivMCPTools::projectArg(const Args& args) const {
    const auto it = args.find("project_id");
    if (it == args.end() || !it->second.isString() || it->second.asString().empty())
        return MCPError::invalidParams("project_id is required");
    const std::string& id = it->second.asString();
    // The id must name one folder directly inside the projects folder, links
    // resolved: outside input never reaches a folder elsewhere.
    Result<std::filesystem::path> dir = ProjectID::resolve(projectsDir, id);
    if (!dir)
        return MCPError::invalidParams("project_id ไม่ถูกต้อง: " + id);
    std::error_code ec;
    if (!std::filesystem::exists(ProjectRepository::projectFile(*dir), ec))
        return MCPError::invalidParams("ไม่พบโปรเจกต์ " + id + " ใน " + projectsDir.string() +
                                       " — ดู id ด้วย list_projects");
    return std::pair<std::string, std::filesystem::path>(id, *dir);
}

MCPOutcome<std::pair<std::string, std::filesystem::path>> RedivMCPTools::projectArg(const Args& args,
                                                                                    std::string_view action) const {
    const auto it = args.find("project_id");
    if (it != args.end() && it->second.isString() && !it->second.asString().empty())
        return projectArg(args);
    return MCPToolArgs::missing("project_id", action, "id จาก list_projects");
}

} // namespace rediv
