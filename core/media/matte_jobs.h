#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/vision_engine.h"
#include "timeline/matte_key.h"

namespace rediv {

// The process-wide table of background-removal mattes: asked-for mattes run
// in the background strictly one at a time, first asked first made; each
// keeps an entry (state, progress, error) for the life of the process. A
// matte already on disk counts as made. Only `idle` waits.
class MatteJobs {
public:
    enum class State { queued, running, ready, failed };
    static std::string_view rawValue(State state);
    static std::optional<State> stateFromRawValue(std::string_view raw);

    struct Entry {
        MatteKey key;
        std::filesystem::path file;
        State state = State::queued;
        double progress = 0;
        std::optional<std::string> error;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    using EngineProvider = std::function<std::shared_ptr<const VisionEngine>()>;
    using DurationProbe = std::function<std::optional<double>(const std::filesystem::path&)>;

    // Defaults: the engine in use and ffprobe's duration.
    explicit MatteJobs(EngineProvider engine = {}, DurationProbe duration = {});
    static MatteJobs& shared();

    // Queues each matte that is neither known nor on disk (a failed one again
    // with `retry`), then starts the next one if none runs.
    void prepare(const std::vector<MatteKey>& keys, const std::filesystem::path& cacheDirectory, bool retry = false);
    // The table's entry, else a made-up ready entry for a file on disk, else nothing.
    std::optional<Entry> status(const MatteKey& key, const std::filesystem::path& cacheDirectory) const;
    std::optional<Entry> entry(const std::filesystem::path& file) const;
    // Blocks until no matte runs and none waits.
    void idle() const;

    // The shared state; the background jobs hold it too.
    struct Table;

private:
    std::shared_ptr<Table> m_table;
};

// The process-wide table of picture cut-outs: each job starts in the
// background as soon as it is asked for, and its outcome is kept for the
// life of the process.
class CutoutJobs {
public:
    struct Outcome {
        enum class Kind { overlay, product, failed, running };
        Kind kind = Kind::running;
        std::filesystem::path file;
        std::optional<OverlayCutout> cutout; // overlay only
        std::string message;                 // failed only

        static Outcome running() { return {}; }
        static Outcome failed(std::string message) { return {Kind::failed, {}, std::nullopt, std::move(message)}; }
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    using EngineProvider = MatteJobs::EngineProvider;

    explicit CutoutJobs(EngineProvider engine = {});
    static CutoutJobs& shared();

    // Starts the cut-out, or reports on it: a known job starts again only
    // when it failed and `retry` is set.
    Outcome product(const std::filesystem::path& source, const std::optional<ProductCutout::Style>& style,
                    const std::filesystem::path& into, bool retry = false);
    Outcome overlay(const OverlayCutout& cutout, const std::filesystem::path& into, bool retry = false);
    std::optional<Outcome> outcome(const std::string& key) const;

    // "p|<folder>|<file name>|<source>" and "o|<folder>|<file name>|<source>".
    static std::string productKey(const std::filesystem::path& source, const std::optional<ProductCutout::Style>& style,
                                  const std::filesystem::path& into);
    static std::string overlayKey(const OverlayCutout& cutout, const std::filesystem::path& into);

private:
    using Work = std::function<Result<Outcome>(const VisionEngine&)>;
    Outcome start(const std::string& key, const std::filesystem::path& into, bool retry, Work work);

    struct Table;
    std::shared_ptr<Table> m_table;
};

} // namespace rediv
