#include "media/winrt_faces.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using WinRTFaces::Boxes;

TEST(WinRTFaces, ParsesAnswerLines) {
    auto parsed = WinRTFaces::parse(R"({"ok":true,"frames":[{"faces":[[0.25,0.1,0.2,0.3]]},null]})", 2);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    ASSERT_TRUE((*parsed)[0]);
    ASSERT_EQ((*parsed)[0]->size(), 1u);
    const FaceBox box = (*parsed)[0]->front();
    EXPECT_DOUBLE_EQ(box.x, 0.25);
    EXPECT_NEAR(box.y, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(box.width, 0.2);
    EXPECT_DOUBLE_EQ(box.height, 0.3);
    EXPECT_FALSE((*parsed)[1]);

    auto padded = WinRTFaces::parse(R"({"ok":true,"frames":[{"faces":[]}]})", 3);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->size(), 3u);
    EXPECT_TRUE((*padded)[0] && (*padded)[0]->empty());
    EXPECT_FALSE((*padded)[2]);
    EXPECT_EQ(WinRTFaces::parse(R"({"ok":true,"frames":[null,null,null,null]})", 3)->size(), 3u);

    auto filtered = WinRTFaces::parse(
        R"({"ok":true,"frames":[{"faces":[[0,0,0,0.5],[0,0,0.1,0.1,0.1],[1,0,1,1],"x",[0.5,"a",0.25,0.25,0.25]]}]})", 1);
    ASSERT_TRUE(filtered && (*filtered)[0]);
    EXPECT_EQ(*(*filtered)[0], (std::vector<FaceBox>{{1, 0, 1, 1}, {0.5, 0.5, 0.25, 0.25}}));

    for (const char* bad : {R"({"ok":false,"error":"unsupported"})", R"({"frames":[]})", "", "{oops", R"({"ok":true})"})
        EXPECT_EQ(WinRTFaces::parse(bad, 1), std::nullopt) << bad;
}

TEST(WinRTFaces, BmpOfFrames) {
    std::vector<std::uint8_t> red{255, 0, 0, 255};
    std::vector<std::uint8_t> one = WinRTFaces::bmp({1, 1, red});
    ASSERT_EQ(one.size(), 58u);
    EXPECT_EQ(one[0], 'B');
    EXPECT_EQ(one[2], 58);
    EXPECT_EQ(one[34], 4); // image size: one row of stride 4
    EXPECT_EQ(std::vector<std::uint8_t>(one.begin() + 54, one.end()), (std::vector<std::uint8_t>{0, 0, 255, 0}));

    // Rows are stored bottom-up.
    std::vector<std::uint8_t> twoRows{1, 2, 3, 0, 4, 5, 6, 0};
    std::vector<std::uint8_t> tall = WinRTFaces::bmp({1, 2, twoRows});
    EXPECT_EQ(std::vector<std::uint8_t>(tall.begin() + 54, tall.end()), (std::vector<std::uint8_t>{6, 5, 4, 0, 3, 2, 1, 0}));

    std::vector<std::uint8_t> black = WinRTFaces::bmp({3, 2, red});
    EXPECT_EQ(black.size(), 54u + 12u * 2u);
    EXPECT_TRUE(std::all_of(black.begin() + 54, black.end(), [](std::uint8_t b) { return b == 0; }));

    for (std::int64_t bad : {std::int64_t(0), std::int64_t(-1), INT64_MIN}) {
        std::vector<std::uint8_t> empty = WinRTFaces::bmp({bad, bad, red});
        EXPECT_EQ(empty.size(), 54u) << bad;
    }
}

// A stand-in interpreter: a shell script that prints a fixed answer and
// counts its runs.
fs::path fakeInterpreter(const test::TempDir& dir, const std::string& output) {
    fs::path program = dir / "fake-python";
    test::writeFile(program, "#!/bin/sh\necho run >> '" + (dir / "runs").string() + "'\nprintf '" + output + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

int runs(const test::TempDir& dir) {
    std::string text = test::readFile(dir / "runs");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(WinRTFaces, WarningLinesBeforeTheAnswerAreSkipped) {
    test::TempDir dir;
    fs::path python = fakeInterpreter(dir, "warning: slow\\n{\"ok\":true,\"frames\":[{\"faces\":[]}]}\\n");
    std::optional<Boxes> boxes = WinRTFaces::facesWith(python, {dir / "a.jpg"});
    ASSERT_TRUE(boxes);
    EXPECT_TRUE((*boxes)[0] && (*boxes)[0]->empty());
    EXPECT_FALSE(WinRTFaces::isBroken());
}

TEST(WinRTFaces, APathWithALineBreakIsLeftOutOfTheList) {
    test::TempDir dir;
    fs::path python = fakeInterpreter(dir, "{\"ok\":true,\"frames\":[{\"faces\":[[0,0,0.5,0.5]]}]}\\n");
    std::optional<Boxes> boxes = WinRTFaces::facesWith(python, {dir / "bad\nname.jpg", dir / "good.jpg"});
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 2u);
    EXPECT_FALSE((*boxes)[0]);
    ASSERT_TRUE((*boxes)[1]);
    EXPECT_EQ((*boxes)[1]->size(), 1u);
    EXPECT_EQ(WinRTFaces::facesWith(python, {dir / "only\rone.jpg"}), Boxes(1));
    EXPECT_EQ(runs(dir), 1);
}

// The script itself, over a stand-in OpenCV: a name that is not UTF-8 and an
// empty line each cost only their own answer.
TEST(WinRTFaces, ScriptAnswersEveryListedPictureInOrder) {
    test::TempDir dir;
    test::writeFile(dir / "cv2.py", "import os\n"
                                    "IMREAD_GRAYSCALE = 0\n"
                                    "class _Grey:\n    shape = (10, 10)\n"
                                    "class CascadeClassifier:\n"
                                    "    def __init__(self, path): pass\n"
                                    "    def empty(self): return False\n"
                                    "    def detectMultiScale(self, grey, **options): return [(0, 0, 5, 5)]\n"
                                    "def imread(path, flag): return _Grey() if os.path.isfile(path) else None\n"
                                    "def equalizeHist(grey): return grey\n");
    const std::string odd = (dir / std::string("odd\xff.jpg")).string();
    test::writeFile(dir / "a.jpg", "x");
    test::writeFile(odd, "x");
    test::writeFile(dir / "list.txt", (dir / "a.jpg").string() + "\n" + odd + "\n\n" + (dir / "missing.jpg").string() +
                                          "\n" + (dir / "a.jpg").string());
    test::RunOutput run = test::runProgram(
        {"python3", (test::sourceDir() / "kit/faces/os_faces.py").string(), (dir / "list.txt").string()}, "",
        {"PYTHONPATH=" + dir.path().string()});
    const std::string box = R"({"faces":[[0,0,0.5,0.5]]})";
    EXPECT_EQ(run.out, R"({"ok":true,"frames":[)" + box + "," + box + ",null,null," + box + "]}\n") << run.err;
}

TEST(WinRTFaces, AnUnreadableAnswerSwitchesTheRoadOff) {
    test::TempDir dir;
    fs::path python = fakeInterpreter(dir, "{\"ok\":false,\"error\":\"unsupported\"}\\n");
    EXPECT_EQ(WinRTFaces::facesWith(python, {dir / "a.jpg"}), std::nullopt);
    EXPECT_TRUE(WinRTFaces::isBroken());
    EXPECT_FALSE(WinRTFaces::isAvailable());
    EXPECT_EQ(WinRTFaces::facesWith(python, {dir / "a.jpg"}), std::nullopt);
    EXPECT_EQ(WinRTFaces::facesInFrames({{1, 1, std::vector<std::uint8_t>(4, 0)}}), std::nullopt);
    EXPECT_EQ(runs(dir), 1); // nothing started once broken
}

TEST(WinRTFaces, AMissingTemporaryFolderAnswersNothing) {
    test::TempDir dir;
    fs::path python = fakeInterpreter(dir, "{\"ok\":true,\"frames\":[{\"faces\":[]}]}\\n");
    test::ScopedEnv tmpdir("TMPDIR", (dir / "missing").string());
    EXPECT_EQ(WinRTFaces::facesWith(python, {dir / "a.jpg"}), std::nullopt);
    EXPECT_FALSE(WinRTFaces::isBroken());
    EXPECT_EQ(runs(dir), 0);
}

TEST(WinRTFaces, AProgramThatCannotStartLeavesTheFlag) {
    test::TempDir dir;
    EXPECT_EQ(WinRTFaces::facesWith(dir / "no-python", {dir / "a.jpg"}), std::nullopt);
    EXPECT_FALSE(WinRTFaces::isBroken());
    EXPECT_EQ(WinRTFaces::facesWith(dir / "no-python", {}), std::nullopt);
}

} // namespace
} // namespace rediv
