#include "app/media_job_modes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/json_value.h"
#include "base/url.h"
#include "media/ffmpeg_lines.h"
#include "media/preview_proxy.h"
#include "media/stabilize_cache.h"
#include "media/stabilize_ffmpeg.h"
#include "platform/file_util.h"
#include "project/headless_projects.h"
#include "timeline/enum_cases.h"

namespace rediv::StabilizeFFmpeg {

namespace fs = std::filesystem;

namespace {

struct Job {
    std::string source; // as shown in the lines
    StabilizeKey key;
};

using PreviewProxy::write;

std::optional<StabilizeLevel> levelNamed(std::string_view raw) {
    for (StabilizeLevel level : EnumCases<StabilizeLevel>::all) {
        if (rawValue(level) == raw)
            return level;
    }
    return std::nullopt;
}

// A file URL text of the job's source: a "file:" URL as given, else the path
// made absolute.
std::string sourceURL(const std::string& text) {
    if (text.starts_with("file:") && URL::parse(text))
        return text;
    return URL::fileURL(fs::absolute(text).lexically_normal().string()).absoluteString;
}

// The jobs of a job list; nothing when the text is not a JSON array of objects.
std::optional<std::vector<Job>> listedJobs(const std::string& text) {
    Result<JSONValue> parsed = parseJSON(text);
    if (!parsed || !parsed->isArray())
        return std::nullopt;
    std::vector<Job> jobs;
    for (const JSONValue& entry : parsed->asArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const JSONValue* source = entry.find("source");
        const JSONValue* level = entry.find("level");
        if (!source || !source->isString() || source->asString().empty() || !level || !level->isString())
            continue;
        const std::optional<StabilizeLevel> named = levelNamed(level->asString());
        if (!named)
            continue;
        jobs.push_back({source->asString(), StabilizeKey{sourceURL(source->asString()), *named}});
    }
    return jobs;
}

std::vector<Job> pendingJobs(const TimelineDocument& timeline, const fs::path& cache) {
    std::vector<StabilizeKey> keys = timeline.pendingStabilizations(StabilizeCache::ready(timeline, cache));
    std::sort(keys.begin(), keys.end(), [](const StabilizeKey& a, const StabilizeKey& b) {
        if (a.source != b.source)
            return a.source < b.source;
        return rawValue(a.level) < rawValue(b.level);
    });
    std::vector<Job> jobs;
    for (const StabilizeKey& key : keys)
        jobs.push_back({key.source, key});
    return jobs;
}

JSONObject lineOf(const Job& job, std::string_view type) {
    return JSONObject{{"type", type}, {"source", job.source}, {"level", rawValue(job.key.level)}};
}

void runJobs(const fs::path& dir, const std::optional<std::string>& list) {
    const fs::path cache = dir / "cache";
    Result<RedivProjectFile> project = HeadlessProjects::load(dir);
    if (!project || !project->timeline) {
        write(JSONObject{{"type", "done"}, {"ok", false}, {"message", "เปิดโปรเจกต์ไม่ได้"}});
        return;
    }
    std::optional<std::vector<Job>> listed = list ? listedJobs(*list) : std::nullopt;
    std::vector<Job> jobs = listed ? std::move(*listed) : pendingJobs(*project->timeline, cache);
    std::erase_if(jobs, [&](const Job& job) { return pathExists(StabilizeCache::file(job.key, cache)); });

    int made = 0;
    int failed = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        JSONObject start = lineOf(job, "start");
        start["index"] = i;
        start["total"] = jobs.size();
        write(start);
        Throttle throttle;
        Result<fs::path> result = make(job.key, cache, [&](double fraction) {
            if (!throttle.pass(fraction))
                return;
            JSONObject line = lineOf(job, "progress");
            line["fraction"] = FFmpegLines::rounded(fraction, 3);
            write(line);
        });
        JSONObject end = lineOf(job, result ? "made" : "failed");
        if (result) {
            ++made;
            end["path"] = result->string();
        } else {
            ++failed;
            end["message"] = result.error().message;
        }
        write(end);
    }
    write(JSONObject{{"type", "done"}, {"ok", failed == 0}, {"made", made}, {"failed", failed}});
}

} // namespace

bool Throttle::pass(double fraction) {
    std::lock_guard guard(m_lock);
    if (fraction >= 1 || fraction - m_last >= 0.01) {
        m_last = fraction;
        return true;
    }
    return false;
}

int run(const std::vector<std::string>& args) {
    const auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end() || at + 1 == args.end() || !pathExists(*(at + 1))) {
        write(JSONObject{{"type", "done"}, {"ok", false}, {"message", "no project folder"}});
        return 2;
    }
    const std::optional<std::string> list = at + 2 != args.end() ? std::optional(*(at + 2)) : std::nullopt;
    runJobs(fs::absolute(*(at + 1)), list);
    return 0;
}

} // namespace rediv::StabilizeFFmpeg
