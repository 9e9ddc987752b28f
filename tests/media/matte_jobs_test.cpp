#include "media/matte_jobs.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/url.h"
#include "media/matte_cache.h"
#include "platform/file_lock.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using State = MatteJobs::State;
using Mode = BackgroundRemoval::Mode;

// A gate the fake engine's jobs wait at until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Writes mattes and cut-outs as told, recording the order of its work.
class FakeEngine final : public VisionEngine {
public:
    mutable std::mutex lock;
    mutable std::vector<std::string> made;
    mutable int running = 0;
    mutable int mostAtOnce = 0;
    std::optional<std::string> why;
    std::optional<Error> failure;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    std::optional<std::string> unavailable() const override { return why; }
    std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>&, std::stop_token) const override {
        return std::nullopt;
    }
    Result<void> makeMatte(const fs::path& source, Mode, const fs::path& to, const Progress& progress,
                           std::stop_token) const override {
        {
            std::lock_guard guard(lock);
            mostAtOnce = std::max(mostAtOnce, ++running);
        }
        progress(0.004);
        progress(0.3);
        gate->wait();
        std::lock_guard guard(lock);
        --running;
        made.push_back(source.filename().string());
        if (failure)
            return *failure;
        test::writeFile(to, "matte");
        return {};
    }
    Result<fs::path> cutProduct(const fs::path& source, const std::optional<ProductCutout::Style>&, const fs::path& into,
                                std::stop_token) const override {
        gate->wait();
        if (failure)
            return *failure;
        std::lock_guard guard(lock);
        made.push_back(source.filename().string());
        return into / "p.png";
    }
    Result<std::pair<fs::path, OverlayCutout>> cutOverlay(const OverlayCutout& cutout, const fs::path& into,
                                                          std::stop_token) const override {
        OverlayCutout placed = cutout;
        placed.width = 0.5;
        return std::pair{into / "o.png", placed};
    }
};

struct Fixture {
    test::TempDir dir;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::map<std::string, double> durations;
    std::mutex durationLock;
    MatteJobs jobs{[this] { return engine; },
                   [this](const fs::path& file) -> std::optional<double> {
                       std::lock_guard guard(durationLock);
                       const std::string name =
                           file.parent_path().filename() == "mattes" ? "matte" : file.filename().string();
                       auto found = durations.find(name);
                       return found == durations.end() ? std::nullopt : std::optional(found->second);
                   }};

    MatteKey clip(const std::string& name) {
        const fs::path file = dir / name;
        if (!fs::exists(file))
            test::writeFile(file, "clip");
        return MatteKey{URL::fileURL(file.string()).absoluteString, Mode::person};
    }
    fs::path cache() const { return dir / "cache"; }
};

TEST(MatteJobs, RunsOneAtATimeInOrderAndOnceEach) {
    Fixture f;
    const MatteKey a = f.clip("a.mov"), b = f.clip("b.mov"), c = f.clip("c.mov");
    f.jobs.prepare({a, b, a}, f.cache());
    f.jobs.prepare({a, c}, f.cache());
    ASSERT_TRUE(test::eventually([&] { return f.jobs.status(a, f.cache())->state == State::running; }));
    EXPECT_EQ(f.jobs.status(b, f.cache())->state, State::queued);
    // 0.004 rounds to the stored 0 percent and is not kept; 0.3 is.
    ASSERT_TRUE(test::eventually([&] { return f.jobs.status(a, f.cache())->progress == 0.3; }));
    f.engine->gate->open();
    f.jobs.idle();
    EXPECT_EQ(f.engine->made, (std::vector<std::string>{"a.mov", "b.mov", "c.mov"}));
    EXPECT_EQ(f.engine->mostAtOnce, 1);
    const auto done = f.jobs.status(a, f.cache());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->state, State::ready);
    EXPECT_EQ(done->progress, 1);
    EXPECT_EQ(done->file, MatteCache::file(a, f.cache()));
    EXPECT_TRUE(fs::exists(done->file));
    EXPECT_FALSE(fs::exists(fs::path(done->file).replace_extension("partial.mov")));
}

TEST(MatteJobs, ReadyIsFinalAndTheTableAnswersBeforeTheDisk) {
    Fixture f;
    const MatteKey a = f.clip("a.mov");
    f.engine->gate->open();
    f.jobs.prepare({a}, f.cache());
    f.jobs.idle();
    fs::remove(MatteCache::file(a, f.cache()));
    f.jobs.prepare({a}, f.cache(), true);
    f.jobs.idle();
    EXPECT_EQ(f.engine->made.size(), 1u);
    EXPECT_EQ(f.jobs.status(a, f.cache())->state, State::ready);
}

TEST(MatteJobs, AMatteOnDiskIsReadyWithoutAnEntry) {
    Fixture f;
    const MatteKey a = f.clip("a.mov");
    EXPECT_EQ(f.jobs.status(a, f.cache()), std::nullopt);
    test::writeFile(MatteCache::file(a, f.cache()), "made");
    f.jobs.prepare({a}, f.cache());
    f.jobs.idle();
    EXPECT_TRUE(f.engine->made.empty());
    EXPECT_EQ(f.jobs.status(a, f.cache()),
              (MatteJobs::Entry{a, MatteCache::file(a, f.cache()), State::ready, 1, std::nullopt}));
    EXPECT_EQ(f.jobs.entry(MatteCache::file(a, f.cache())), std::nullopt);
}

TEST(MatteJobs, FailuresKeepTheirTextUntilRetried) {
    Fixture f;
    const MatteKey a = f.clip("a.mov");
    const MatteKey gone{URL::fileURL((f.dir / "gone.mov").string()).absoluteString, Mode::subject};
    f.engine->gate->open();
    f.engine->failure = VisionFailure::script("พัง");
    f.jobs.prepare({a, gone}, f.cache());
    f.jobs.idle();
    EXPECT_EQ(f.jobs.status(a, f.cache())->error, "พัง");
    EXPECT_EQ(f.jobs.status(a, f.cache())->progress, 0.3);
    EXPECT_EQ(f.jobs.status(gone, f.cache())->error, "ไม่พบไฟล์ต้นฉบับ: gone.mov");
    f.engine->failure.reset();
    f.jobs.prepare({a}, f.cache());
    f.jobs.idle();
    EXPECT_EQ(f.jobs.status(a, f.cache())->state, State::failed);
    f.jobs.prepare({a}, f.cache(), true);
    f.jobs.idle();
    EXPECT_EQ(f.jobs.status(a, f.cache())->state, State::ready);
    EXPECT_EQ(f.jobs.status(a, f.cache())->error, std::nullopt);

    f.engine->why = "ติดตั้งก่อน";
    const MatteKey b = f.clip("b.mov");
    f.jobs.prepare({b}, f.cache());
    f.jobs.idle();
    EXPECT_EQ(f.jobs.status(b, f.cache())->error, "ติดตั้งก่อน");
}

TEST(MatteJobs, LengthMustMatchTheClipWithinAFrameOf24) {
    struct Case {
        double matte;
        bool ready;
    };
    const Case cases[] = {{10 + 1.0 / 24, true}, {10 - 1.0 / 24, true}, {10.05, false}, {9.9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matte);
        Fixture f;
        const MatteKey a = f.clip("a.mov");
        f.durations["a.mov"] = 10;
        f.durations["matte"] = c.matte;
        f.engine->gate->open();
        f.jobs.prepare({a}, f.cache());
        f.jobs.idle();
        const auto entry = f.jobs.status(a, f.cache());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->state, c.ready ? State::ready : State::failed);
        EXPECT_EQ(fs::exists(entry->file), c.ready);
        if (!c.ready) {
            EXPECT_EQ(entry->error, "ความยาวหน้ากากไม่ตรงกับคลิป");
        }
    }
}

TEST(MatteJobs, WaitsForAnotherWriterAndReusesItsMatte) {
    Fixture f;
    const MatteKey a = f.clip("a.mov");
    const fs::path file = MatteCache::file(a, f.cache());
    fs::create_directories(file.parent_path());
    // Another core process is making the same matte.
    std::shared_ptr<FileLock> other = FileLock::lock(file.string() + ".lock");
    ASSERT_TRUE(other);
    f.engine->gate->open();
    f.jobs.prepare({a}, f.cache());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(f.jobs.status(a, f.cache())->state, State::running);
    test::writeFile(file, "made elsewhere");
    other->release();
    f.jobs.idle();
    EXPECT_EQ(f.jobs.status(a, f.cache())->state, State::ready);
    EXPECT_TRUE(f.engine->made.empty());
    EXPECT_EQ(test::readFile(file), "made elsewhere");
}

TEST(MatteJobs, StatesReadTheirRawValues) {
    for (State s : {State::queued, State::running, State::ready, State::failed})
        EXPECT_EQ(MatteJobs::stateFromRawValue(MatteJobs::rawValue(s)), s);
    EXPECT_EQ(MatteJobs::stateFromRawValue("done"), std::nullopt);
}

TEST(CutoutJobs, StartsOnceAndReportsUntilRetried) {
    test::TempDir dir;
    auto engine = std::make_shared<FakeEngine>();
    CutoutJobs jobs([engine] { return engine; });
    const fs::path picture = dir / "shoe.png";
    test::writeFile(picture, "png");
    using Kind = CutoutJobs::Outcome::Kind;
    EXPECT_EQ(jobs.product(picture, std::nullopt, dir / "out").kind, Kind::running);
    EXPECT_EQ(jobs.product(picture, std::nullopt, dir / "out").kind, Kind::running);
    const std::string key = CutoutJobs::productKey(picture, std::nullopt, dir / "out");
    EXPECT_EQ(key, "p|" + (dir / "out").string() + "|" + VisionFiles::productName(picture, std::nullopt) + "|" +
                       picture.string());
    engine->gate->open();
    ASSERT_TRUE(test::eventually([&] { return jobs.outcome(key)->kind == Kind::product; }));
    EXPECT_EQ(jobs.outcome(key)->file, dir / "out" / "p.png");
    EXPECT_EQ(engine->made.size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "out"));

    // Another style that changes the name is another job, and a failure stays until a retry.
    engine->failure = VisionFailure::script("ตัดไม่ได้");
    const ProductCutout::Style style{0.05, "#000000", false};
    jobs.product(picture, style, dir / "out");
    const std::string styled = CutoutJobs::productKey(picture, style, dir / "out");
    ASSERT_TRUE(test::eventually([&] { return jobs.outcome(styled)->kind == Kind::failed; }));
    EXPECT_EQ(jobs.product(picture, style, dir / "out"), CutoutJobs::Outcome::failed("ตัดไม่ได้"));
    engine->failure.reset();
    jobs.product(picture, style, dir / "out", true);
    ASSERT_TRUE(test::eventually([&] { return jobs.outcome(styled)->kind == Kind::product; }));

    const OverlayCutout cut = OverlayCutout::make(URL::fileURL(picture.string()).absoluteString);
    jobs.overlay(cut, dir / "out");
    const std::string overlayKey = CutoutJobs::overlayKey(cut, dir / "out");
    ASSERT_TRUE(test::eventually([&] { return jobs.outcome(overlayKey)->kind == Kind::overlay; }));
    EXPECT_EQ(jobs.outcome(overlayKey)->cutout->width, 0.5);

    engine->why = "ติดตั้งก่อน";
    const fs::path other = dir / "hat.png";
    jobs.product(other, std::nullopt, dir / "out");
    const std::string otherKey = CutoutJobs::productKey(other, std::nullopt, dir / "out");
    ASSERT_TRUE(test::eventually([&] { return jobs.outcome(otherKey)->kind == Kind::failed; }));
    EXPECT_EQ(jobs.outcome(otherKey)->message, "ติดตั้งก่อน");
}

} // namespace
} // namespace rediv
