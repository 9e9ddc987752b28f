#include "media/matte_jobs.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "base/saturating.h"
#include "media/matte_cache.h"
#include "media/media_info.h"
#include "media/media_source.h"
#include "platform/file_lock.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"

namespace rediv {

namespace fs = std::filesystem;

struct MatteJobs::Table {
    mutable std::mutex lock;
    std::map<std::string, Entry> entries;
    std::deque<std::string> queue;
    bool running = false;
    EngineProvider engine;
    DurationProbe durationOf;
};

namespace {

fs::path sourcePath(const MatteKey& key) { return MediaSource::filePath(key.source).value_or(fs::path(key.source)); }

long percent(double fraction) { return saturatingRound<long>(fraction * 100); }

// The one matte job: made under a lock file beside the matte, so two core
// processes never write one matte at once; the second finds it made.
Result<void> makeMatte(const MatteJobs::Entry& entry, const MatteJobs::EngineProvider& provider,
                       const MatteJobs::DurationProbe& durationOf, const std::function<void(double)>& progress) {
    const std::shared_ptr<const VisionEngine> engine = provider();
    if (std::optional<std::string> why = engine->unavailable())
        return VisionFailure::notInstalled(*why);
    const fs::path source = sourcePath(entry.key);
    if (!pathExists(source))
        return VisionFailure::script("ไม่พบไฟล์ต้นฉบับ: " + source.filename().string());
    const std::optional<double> expected = durationOf(source);
    std::error_code ec;
    fs::create_directories(entry.file.parent_path(), ec);
    std::shared_ptr<FileLock> held = FileLock::lock(entry.file.string() + ".lock");
    if (pathExists(entry.file))
        return {};
    fs::path partial = entry.file;
    partial.replace_extension("partial.mov");
    Result<void> made = engine->makeMatte(source, entry.key.mode, partial, progress);
    if (!made) {
        fs::remove(partial, ec);
        return made.error();
    }
    fs::remove(entry.file, ec);
    fs::rename(partial, entry.file, ec);
    if (ec)
        return Error::fromErrno("rename", entry.file.string(), ec.value());
    if (expected && *expected > 0) {
        const std::optional<double> got = durationOf(entry.file);
        if (got && std::abs(*got - *expected) > 1.0 / 24 + 1e-9) {
            fs::remove(entry.file, ec);
            return VisionFailure::script("ความยาวหน้ากากไม่ตรงกับคลิป");
        }
    }
    return {};
}

void pump(const std::shared_ptr<MatteJobs::Table>& table);

void runJob(const std::shared_ptr<MatteJobs::Table>& table, const std::string& path, MatteJobs::Entry entry) {
    const auto progress = [table, path](double fraction) {
        std::lock_guard guard(table->lock);
        auto found = table->entries.find(path);
        if (found != table->entries.end() && percent(fraction) != percent(found->second.progress))
            found->second.progress = fraction;
    };
    Result<void> result = makeMatte(entry, table->engine, table->durationOf, progress);
    {
        std::lock_guard guard(table->lock);
        MatteJobs::Entry& stored = table->entries[path];
        if (result) {
            stored.state = MatteJobs::State::ready;
            stored.progress = 1;
            stored.error.reset();
        } else {
            stored.state = MatteJobs::State::failed;
            stored.error = result.error().message;
        }
    }
    const std::string detail = sourcePath(entry.key).filename().string() + " · " +
                               (result ? std::string(rawValue(entry.key.mode)) : result.error().message);
    if (result)
        DevLog::log(DevLog::Level::info, "matte", "ตัดพื้นหลังเสร็จ", detail);
    else
        DevLog::log(DevLog::Level::error, "matte", "ตัดพื้นหลังไม่สำเร็จ", detail);
    {
        std::lock_guard guard(table->lock);
        table->running = false;
    }
    pump(table);
}

void pump(const std::shared_ptr<MatteJobs::Table>& table) {
    std::string path;
    MatteJobs::Entry copy;
    {
        std::lock_guard guard(table->lock);
        if (table->running || table->queue.empty())
            return;
        table->running = true;
        path = table->queue.front();
        table->queue.pop_front();
        MatteJobs::Entry& entry = table->entries[path];
        entry.state = MatteJobs::State::running;
        copy = entry;
    }
    std::thread([table, path, copy] { runJob(table, path, copy); }).detach();
}

} // namespace

std::string_view MatteJobs::rawValue(State state) {
    switch (state) {
    case State::queued: return "queued";
    case State::running: return "running";
    case State::ready: return "ready";
    case State::failed: return "failed";
    }
    return "queued";
}

std::optional<MatteJobs::State> MatteJobs::stateFromRawValue(std::string_view raw) {
    for (State state : {State::queued, State::running, State::ready, State::failed}) {
        if (rawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

MatteJobs::MatteJobs(EngineProvider engine, DurationProbe duration) : m_table(std::make_shared<Table>()) {
    m_table->engine = engine ? std::move(engine) : EngineProvider(VisionEngines::current);
    m_table->durationOf = duration ? std::move(duration)
                                   : DurationProbe([](const fs::path& file) { return MediaInfo::duration(file); });
}

MatteJobs& MatteJobs::shared() {
    static MatteJobs* instance = new MatteJobs();
    return *instance;
}

void MatteJobs::prepare(const std::vector<MatteKey>& keys, const fs::path& cacheDirectory, bool retry) {
    {
        std::lock_guard guard(m_table->lock);
        for (const MatteKey& key : keys) {
            const fs::path file = MatteCache::file(key, cacheDirectory);
            const std::string path = file.string();
            auto found = m_table->entries.find(path);
            if (found != m_table->entries.end() && !(found->second.state == State::failed && retry))
                continue;
            if (found == m_table->entries.end() && pathExists(file))
                continue;
            m_table->entries[path] = Entry{key, file, State::queued, 0, std::nullopt};
            m_table->queue.push_back(path);
        }
    }
    pump(m_table);
}

std::optional<MatteJobs::Entry> MatteJobs::status(const MatteKey& key, const fs::path& cacheDirectory) const {
    const fs::path file = MatteCache::file(key, cacheDirectory);
    if (std::optional<Entry> known = entry(file))
        return known;
    if (pathExists(file))
        return Entry{key, file, State::ready, 1, std::nullopt};
    return std::nullopt;
}

std::optional<MatteJobs::Entry> MatteJobs::entry(const fs::path& file) const {
    std::lock_guard guard(m_table->lock);
    auto found = m_table->entries.find(file.string());
    if (found == m_table->entries.end())
        return std::nullopt;
    return found->second;
}

void MatteJobs::idle() const {
    while (true) {
        {
            std::lock_guard guard(m_table->lock);
            if (!m_table->running && m_table->queue.empty())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct CutoutJobs::Table {
    mutable std::mutex lock;
    std::map<std::string, Outcome> jobs;
    EngineProvider engine;
};

CutoutJobs::CutoutJobs(EngineProvider engine) : m_table(std::make_shared<Table>()) {
    m_table->engine = engine ? std::move(engine) : EngineProvider(VisionEngines::current);
}

CutoutJobs& CutoutJobs::shared() {
    static CutoutJobs* instance = new CutoutJobs();
    return *instance;
}

std::string CutoutJobs::productKey(const fs::path& source, const std::optional<ProductCutout::Style>& style,
                                   const fs::path& into) {
    return "p|" + into.string() + "|" + VisionFiles::productName(source, style) + "|" + source.string();
}

std::string CutoutJobs::overlayKey(const OverlayCutout& cutout, const fs::path& into) {
    const fs::path source = MediaSource::filePath(cutout.sourceURL).value_or(fs::path(cutout.sourceURL));
    return "o|" + into.string() + "|" + VisionFiles::cutoutName(cutout) + "|" + source.string();
}

CutoutJobs::Outcome CutoutJobs::product(const fs::path& source, const std::optional<ProductCutout::Style>& style,
                                        const fs::path& into, bool retry) {
    return start(productKey(source, style, into), into, retry, [source, style, into](const VisionEngine& engine) {
        Result<fs::path> made = engine.cutProduct(source, style, into);
        if (!made)
            return Result<Outcome>(made.error());
        return Result<Outcome>(Outcome{Outcome::Kind::product, *made, std::nullopt, {}});
    });
}

CutoutJobs::Outcome CutoutJobs::overlay(const OverlayCutout& cutout, const fs::path& into, bool retry) {
    return start(overlayKey(cutout, into), into, retry, [cutout, into](const VisionEngine& engine) {
        auto made = engine.cutOverlay(cutout, into);
        if (!made)
            return Result<Outcome>(made.error());
        return Result<Outcome>(Outcome{Outcome::Kind::overlay, made->first, made->second, {}});
    });
}

std::optional<CutoutJobs::Outcome> CutoutJobs::outcome(const std::string& key) const {
    std::lock_guard guard(m_table->lock);
    auto found = m_table->jobs.find(key);
    if (found == m_table->jobs.end())
        return std::nullopt;
    return found->second;
}

CutoutJobs::Outcome CutoutJobs::start(const std::string& key, const fs::path& into, bool retry, Work work) {
    bool starting = false;
    {
        std::lock_guard guard(m_table->lock);
        auto found = m_table->jobs.find(key);
        starting = found == m_table->jobs.end() || (found->second.kind == Outcome::Kind::failed && retry);
        if (starting)
            m_table->jobs[key] = Outcome::running();
    }
    if (starting) {
        std::shared_ptr<const VisionEngine> engine = m_table->engine();
        std::thread([table = m_table, key, into, engine, work = std::move(work)] {
            Outcome outcome;
            if (std::optional<std::string> why = engine->unavailable()) {
                outcome = Outcome::failed(*why);
            } else {
                std::error_code ec;
                fs::create_directories(into, ec);
                if (ec || !isDirectory(into)) {
                    outcome = Outcome::failed(ec ? ec.message() : "สร้างโฟลเดอร์ไม่ได้: " + into.string());
                } else {
                    Result<Outcome> made = work(*engine);
                    outcome = made ? *made : Outcome::failed(made.error().message);
                }
            }
            std::lock_guard guard(table->lock);
            table->jobs[key] = outcome;
        }).detach();
    }
    std::lock_guard guard(m_table->lock);
    auto found = m_table->jobs.find(key);
    return found == m_table->jobs.end() ? Outcome::running() : found->second;
}

} // namespace rediv
