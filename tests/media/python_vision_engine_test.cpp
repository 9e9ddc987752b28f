#include "media/python_vision_engine.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "media/matte_cache.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using Rect = OverlayPlacement::Rect;

// A runtime whose "cutout" environment is Debian's Python, and an app
// script folder whose vision script is the stand-in of tests/fakes.
class FakeVision {
public:
    FakeVision() {
        const fs::path env = m_dir / "runtime" / "cutout-env";
        fs::create_directories(env / "bin");
        fs::create_symlink("/usr/bin/python3", env / "bin" / "python3");
        test::writeFile(env / std::string(RuntimeInstaller::installMarker), "{}");
        const fs::path scripts = m_dir / "house" / "ruzar-vision" / "scripts";
        fs::create_directories(scripts);
        test::writeFile(m_dir / "house" / "run_house.py", "");
        fs::copy_file(test::sourceDir() / "tests" / "fakes" / "fake_vision.py", scripts / "vision.py");
        m_scripts = scripts;
    }

    PythonVisionEngine engine(double limit = PythonVisionEngine::timeLimit) const {
        return PythonVisionEngine::live(runtime(), HostPlatform::linux, limit);
    }
    AppRuntime runtime() const { return AppRuntime{m_dir / "runtime"}; }
    void answer(const std::string& scriptCase) const { test::writeFile(m_scripts / "case.txt", scriptCase); }
    std::vector<std::string> argv() const {
        Result<JSONValue> parsed = parseJSON(test::readFile(m_scripts / "argv.json"));
        std::vector<std::string> out;
        if (parsed && parsed->isArray()) {
            for (const JSONValue& v : parsed->asArray())
                out.push_back(v.asString());
        }
        return out;
    }
    const fs::path& dir() const { return m_dir.path(); }

private:
    test::TempDir m_dir;
    test::ScopedEnv m_house{"REDIV_HOUSE_SCRIPTS_DIR", (m_dir / "house").string()};
    fs::path m_scripts;
};

TEST(PythonVisionEngine, OutcomesOfTheScript) {
    FakeVision fake;
    const PythonVisionEngine engine = fake.engine();
    struct Case {
        const char* scriptCase;
        std::optional<ErrorCode> code;
        const char* message;
    };
    const Case cases[] = {
        {"ok_exit3", std::nullopt, ""},
        {"progress_then_die", ErrorCode::ToolFailed, "ตัดพื้นหลังไม่สำเร็จ"},
        {"model_missing", ErrorCode::NotFound, "model_missing"},
        {"env_missing_th", ErrorCode::NotFound, "ลง OpenCV ก่อน"},
        {"no_subject", ErrorCode::InvalidInput,
         "หาวัตถุในภาพไม่เจอ — ลองภาพที่สินค้าเด่นชัดกว่านี้ หรืออัป PNG ที่ตัดพื้นหลังแล้วเอง"},
        {"unreadable", ErrorCode::Io, "อ่านไฟล์ภาพไม่ได้"},
        {"not_json", ErrorCode::ToolFailed, "อ่านผลการตัดพื้นหลังไม่ได้"},
        {"missing_box", ErrorCode::ToolFailed, "อ่านตำแหน่งของภาพที่ตัดไม่ได้"},
        {"silent", ErrorCode::ToolFailed, "ตัดพื้นหลังไม่สำเร็จ — second\nthird\nfourth"},
    };
    const OverlayCutout cutout = OverlayCutout::make("file:///pictures/a.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scriptCase);
        fake.answer(c.scriptCase);
        auto result = engine.cutOverlay(cutout, fake.dir() / "out");
        if (!c.code) {
            ASSERT_TRUE(result) << result.error().message;
            EXPECT_EQ(result->second.x, 0.25);
            EXPECT_EQ(result->second.y, 0.5);
            EXPECT_EQ(result->second.width, 0.5);
            EXPECT_EQ(result->second.height, 0.25);
            EXPECT_EQ(result->second.sourceAspect, 0.75);
            EXPECT_EQ(result->second.sourceURL, cutout.sourceURL);
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, *c.code);
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST(PythonVisionEngine, OptionLists) {
    FakeVision fake;
    PythonVisionEngine engine = fake.engine();
    engine.ffmpeg = "/usr/bin/ffmpeg";
    engine.ffprobe = std::nullopt;
    const std::string models = (fake.dir() / "runtime" / "models").string();
    EXPECT_EQ(engine.matteArguments("/c/a.mov", BackgroundRemoval::Mode::person, "/m/a.partial.mov"),
              (std::vector<std::string>{"matte", "--models", models, "--source", "/c/a.mov", "--out",
                                        "/m/a.partial.mov", "--mode", "person", "--ffmpeg", "/usr/bin/ffmpeg"}));
    OverlayCutout cut = OverlayCutout::make("file:///p/a%20b.png", false, 0.05, "#FFAA00", true);
    EXPECT_EQ(engine.overlayArguments(cut, "/o/x.png"),
              (std::vector<std::string>{"cutout", "--models", models, "--image", "/p/a b.png", "--out", "/o/x.png",
                                        "--shadow"}));
    cut.dieCut = true;
    EXPECT_EQ(engine.overlayArguments(cut, "/o/x.png"),
              (std::vector<std::string>{"cutout", "--models", models, "--image", "/p/a b.png", "--out", "/o/x.png",
                                        "--die-cut", "--stroke", "0.0500", "--color", "#FFAA00", "--shadow"}));
    EXPECT_EQ(engine.productArguments("/p/c.png", ProductCutout::Style{0, "#FFFFFF", true}, "/o/y.png"),
              (std::vector<std::string>{"cutout", "--models", models, "--image", "/p/c.png", "--out", "/o/y.png",
                                        "--crop-only", "--shadow"}));

    fake.answer("ok_exit3");
    ASSERT_TRUE(engine.cutProduct("/p/c.png", std::nullopt, fake.dir() / "o"));
    EXPECT_EQ(fake.argv()[0], "cutout");
    EXPECT_EQ(fake.argv().back(), "--crop-only");
}

TEST(PythonVisionEngine, ProductCutOutIsReusedByName) {
    FakeVision fake;
    const fs::path out = fake.dir() / "o";
    fs::create_directories(out);
    test::writeFile(out / VisionFiles::productName("/p/c.png", std::nullopt), "png");
    fake.answer("model_missing");
    Result<fs::path> made = fake.engine().cutProduct("/p/c.png", std::nullopt, out);
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_FALSE(fs::exists(fake.dir() / "house" / "ruzar-vision" / "scripts" / "argv.json"));
}

TEST(PythonVisionEngine, MatteProgressIsClamped) {
    FakeVision fake;
    fake.answer("progress");
    std::mutex lock;
    std::vector<double> seen;
    Result<void> made = fake.engine().makeMatte("/c/a.mov", BackgroundRemoval::Mode::subject, "/m/a.mov",
                                                [&](double f) {
                                                    std::lock_guard guard(lock);
                                                    seen.push_back(f);
                                                });
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(seen, (std::vector<double>{1.0, 0.0, 0.5, 1.0}));
}

TEST(PythonVisionEngine, ParseFramesFillsToTheCount) {
    Result<JSONValue> reply = parseJSON(R"([{"faces": [[0.1, 0.2, 0.3, 0.4], [0.1, 0.2, 0.3], [0.1, 0.2, 0, 0.4],
        [0.5, "x", 0.5, 0.1, 0.2]], "subject": [0.1, 0.2, 0.3, 0.4]}, {"faces": "none"}, 7])");
    ASSERT_TRUE(reply);
    const auto looks = PythonVisionEngine::parseFrames(&*reply, 4);
    ASSERT_EQ(looks.size(), 4u);
    ASSERT_EQ(looks[0].faces.size(), 2u);
    EXPECT_NEAR(looks[0].faces[0].y, 0.4, 1e-12);
    EXPECT_NEAR(looks[0].faces[1].y, 0.3, 1e-12);
    EXPECT_EQ(looks[0].faces[1].width, 0.1);
    ASSERT_TRUE(looks[0].subject);
    EXPECT_TRUE(looks[1].faces.empty());
    EXPECT_EQ(looks[3], PythonVisionEngine::Look{});
    EXPECT_EQ(PythonVisionEngine::parseFrames(&*reply, 1).size(), 1u);
    EXPECT_EQ(PythonVisionEngine::parseFrames(nullptr, 2).size(), 2u);
}

TEST(PythonVisionEngine, FacesSkipBrokenFramesAndKeepTheCount) {
    FakeVision fake;
    fake.answer("frames");
    ColorFrame good{2, 2, std::vector<std::uint8_t>(16, 9)};
    ColorFrame broken{2, 2, std::vector<std::uint8_t>(15, 9)};
    const auto faces = fake.engine().faces({broken, good, good});
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 3u);
    EXPECT_TRUE((*faces)[0].empty());
    EXPECT_EQ((*faces)[1].size(), 2u);
    EXPECT_TRUE((*faces)[2].empty());
    const std::vector<std::string> argv = fake.argv();
    ASSERT_EQ(argv.size(), 5u);
    EXPECT_EQ(argv[0], "faces");
    EXPECT_FALSE(fs::exists(fs::path(argv[4]).parent_path())); // the frames folder is gone
    const auto zones = fake.engine().zones({good});
    ASSERT_TRUE(zones);
    EXPECT_EQ(fake.argv().back(), "--subject");
}

TEST(PythonVisionEngine, NotInstalledAnswersTheHint) {
    test::TempDir dir;
    const PythonVisionEngine engine = PythonVisionEngine::live(AppRuntime{dir.path()}, HostPlatform::linux);
    EXPECT_EQ(engine.unavailable(), std::string(PythonVisionEngine::installHint));
    auto matte = engine.makeMatte("/c/a.mov", BackgroundRemoval::Mode::person, dir / "m.mov", {});
    ASSERT_FALSE(matte);
    EXPECT_EQ(matte.error().code, ErrorCode::NotFound);
    EXPECT_EQ(matte.error().message, PythonVisionEngine::installHint);
    EXPECT_EQ(engine.faces({ColorFrame{2, 2, std::vector<std::uint8_t>(16)}}), std::nullopt);
    EXPECT_EQ(engine.faces({}), std::nullopt);
}

TEST(PythonVisionEngine, ModelsCountOnlyOnWindows) {
    FakeVision fake;
    EXPECT_EQ(fake.engine().unavailable(), std::nullopt);
    const fs::path windowsPython = fake.dir() / "runtime" / "cutout-env" / "Scripts" / "python.exe";
    fs::create_directories(windowsPython.parent_path());
    test::writeFile(windowsPython, "");
    const PythonVisionEngine windows = PythonVisionEngine::live(fake.runtime(), HostPlatform::windows);
    EXPECT_EQ(windows.unavailable(), std::string(PythonVisionEngine::installHint));
    for (const fs::path& model : PythonVisionEngine::modelFiles(fake.dir() / "runtime" / "models")) {
        EXPECT_FALSE(PythonVisionEngine::modelsPresent(fake.dir() / "runtime" / "models"));
        fs::create_directories(model.parent_path());
        test::writeFile(model, "onnx");
    }
    EXPECT_TRUE(PythonVisionEngine::modelsPresent(fake.dir() / "runtime" / "models"));
    EXPECT_EQ(windows.unavailable(), std::nullopt);
}

TEST(PythonVisionEngine, TimeLimitAndCancellation) {
    FakeVision fake;
    fake.answer("sleep");
    // The stand-in sleeps a minute: the limit stops it, and having printed no
    // reply it fails with the tail of its standard error (empty when the
    // limit came before it wrote, on a loaded machine).
    const auto begun = std::chrono::steady_clock::now();
    auto limited = fake.engine(2).cutProduct("/p/c.png", std::nullopt, fake.dir() / "o");
    ASSERT_FALSE(limited);
    EXPECT_TRUE(limited.error().message.starts_with("ตัดพื้นหลังไม่สำเร็จ — ")) << limited.error().message;
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(40));

    std::stop_source stop;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    Result<void> matte =
        fake.engine().makeMatte("/c/a.mov", BackgroundRemoval::Mode::person, fake.dir() / "m.mov", {}, stop.get_token());
    canceller.join();
    ASSERT_FALSE(matte);
    EXPECT_EQ(matte.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(matte.error().message, "ยกเลิก");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST(VisionEngines, CurrentIsTheLiveEngineUnlessReplaced) {
    test::TempDir dir;
    test::ScopedEnv runtime("DIZEZOV_RUNTIME", dir.path().string());
    EXPECT_EQ(VisionEngines::current()->unavailable(), std::string(PythonVisionEngine::installHint));
    struct Ready final : VisionEngine {
        std::optional<std::string> unavailable() const override { return std::nullopt; }
        std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>&, std::stop_token) const override {
            return std::nullopt;
        }
    };
    VisionEngines::setCurrent(std::make_shared<Ready>());
    EXPECT_EQ(VisionEngines::current()->unavailable(), std::nullopt);
    VisionEngines::setCurrent(nullptr);
    EXPECT_TRUE(VisionEngines::current()->unavailable());
}

} // namespace
} // namespace rediv
