#include "runtime/kit_linker.h"

#include <sys/stat.h>

#include "base/json_value.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "skills/kit_seeder.h"

namespace rediv {

namespace fs = std::filesystem;

std::string KitLinker::realPath(const fs::path& location) {
    std::error_code ec;
    if (pathExists(location))
        if (fs::path resolved = fs::canonical(location, ec); !ec)
            return standardizedPath(resolved).string();
    return standardizedPath(location).string();
}

std::vector<SetupAction> KitLinker::trustWorkspace(const fs::path& workspace, const fs::path& claudeJSON, bool dryRun,
                                                   std::chrono::system_clock::time_point now) {
    using Kind = SetupAction::Kind;
    std::error_code ec;
    const fs::path file = pathExists(claudeJSON) ? fs::canonical(claudeJSON, ec) : fs::weakly_canonical(claudeJSON, ec);
    const fs::path target = ec ? claudeJSON : file;
    const std::string key = realPath(workspace);
    auto refuse = [&](std::string detail) { return std::vector<SetupAction>{{Kind::refuse, target.string(), std::move(detail)}}; };

    JSONValue top = JSONValue::object();
    std::optional<std::string> firstRead;
    unsigned mode = 0600;
    if (pathExists(target)) {
        Result<std::string> bytes = readFileBytes(target);
        if (!bytes)
            return refuse("อ่านไฟล์ไม่ได้ — ไม่แตะ");
        firstRead = *bytes;
        struct stat info {};
        if (::stat(target.c_str(), &info) == 0)
            mode = info.st_mode & 07777;
        if (!bytes->empty()) {
            Result<JSONValue> parsed = parseJSON(*bytes);
            // A value that could not be written back as it was read (a number
            // beyond the double range) counts as not understood.
            if (!parsed || !parsed->isObject() || !writeJSON(*parsed))
                return refuse("ไม่ใช่ JSON object — ไม่แตะ");
            top = std::move(*parsed);
        }
    }
    JSONValue projects = JSONValue::object();
    if (const JSONValue* found = top.find("projects")) {
        if (!found->isObject())
            return refuse("projects ไม่ใช่ object — ไม่แตะ");
        projects = *found;
    }
    JSONValue entry = JSONValue::object();
    if (const JSONValue* found = projects.find(key)) {
        if (!found->isObject())
            return refuse("projects[" + key + "] ไม่ใช่ object — ไม่แตะ");
        entry = *found;
    }
    if (const JSONValue* flag = entry.find("hasTrustDialogAccepted"); flag && flag->isBool() && flag->asBool())
        return {SetupAction(Kind::unchanged, target.string(), "trust แล้ว: " + key)};
    entry["hasTrustDialogAccepted"] = true;
    projects[key] = std::move(entry);
    top["projects"] = std::move(projects);

    std::vector<SetupAction> actions;
    if (firstRead) {
        const fs::path backup = target.string() + ".rediv-bak-" + KitSeeder::timestamp(now);
        SetupAction copy(Kind::backup, backup.string());
        if (!dryRun) {
            // The backup holds the same secrets as the file: it keeps its mode from the first byte.
            if (Result<void> made = createFileExclusively(backup, *firstRead, mode); !made)
                return {SetupAction(Kind::error, backup.string(), "สำรองไม่ได้ — ไม่เขียน: " + made.error().message)};
            copy.performed = true;
        }
        actions.push_back(std::move(copy));
    }
    SetupAction write(Kind::writeJSON, target.string(), "projects[" + key + "].hasTrustDialogAccepted = true");
    if (dryRun) {
        actions.push_back(std::move(write));
        return actions;
    }
    if (firstRead) {
        if (Result<std::string> again = readFileBytes(target); again && *again != *firstRead) {
            write.kind = Kind::error;
            write.detail = "ไฟล์ถูกแก้ระหว่างทาง — ไม่เขียน ลองใหม่อีกครั้ง";
            actions.push_back(std::move(write));
            return actions;
        }
    }
    Result<std::string> text = writeJSON(top, {.pretty = true});
    Result<void> written = text ? writeFileAtomically(target, *text + "\n", mode) : Result<void>(text.error());
    if (written) {
        write.performed = true;
    } else {
        write.kind = Kind::error;
        write.detail = written.error().message;
    }
    actions.push_back(std::move(write));
    return actions;
}

} // namespace rediv
