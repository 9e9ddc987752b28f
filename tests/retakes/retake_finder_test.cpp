#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/file_util.h"
#include "retakes/cut_sentences.h"
#include "retakes/retake_cuts.h"
#include "retakes/retake_noise.h"
#include "retakes/retake_unicode.h"
#include "retakes/retake_units.h"
#include "retakes/retakes_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::sentence;

// Each case folder holds the clips' transcripts (transcripts/<clip>.json, clips
// in name order) and the findings expected of them (findings.json).
// REDIV_UPDATE_GOLDEN=1 rewrites the expectations from the code.
std::vector<fs::path> caseFolders() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(test::sourceDir() / "tests/fixtures/retakes"))
        if (entry.is_directory())
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<RetakeTranscript> transcriptsOf(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder / "transcripts"))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<RetakeTranscript> out;
    for (const fs::path& file : files) {
        std::optional<RetakeTranscript> t = RetakeTranscript::parse(file.stem().string(), test::readFile(file));
        EXPECT_TRUE(t) << file;
        if (t)
            out.push_back(std::move(*t));
    }
    return out;
}

TEST(RetakeFinder, ScenariosGiveTheirRecordedFindings) {
    const std::vector<fs::path> folders = caseFolders();
    ASSERT_FALSE(folders.empty());
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.filename().string());
        const RetakeFindings findings = RetakeFinder::find(transcriptsOf(folder));
        Result<std::string> text = encodeJSONText(findings);
        ASSERT_OK(text);
        const fs::path expected = folder / "findings.json";
        if (std::getenv("REDIV_UPDATE_GOLDEN") != nullptr) {
            test::writeFile(expected, *text + "\n");
            continue;
        }
        EXPECT_EQ(*text + "\n", test::readFile(expected));
    }
}

TEST(RetakeFinder, EmptyInputFindsNothing) {
    EXPECT_EQ(RetakeFinder::find({}), RetakeFindings{});
    EXPECT_EQ(RetakeFinder::find({test::transcript("a", {sentence("ฮาฮาฮาฮาฮาฮา ฮาฮาฮา", 0, 2)})}).groups.size(), 0u);
}

TEST(RetakeFinder, SameLineTwiceWithAndWithoutAPause) {
    const std::string line = "วันนี้เราจะมาสอนทำกาแฟเย็นกัน";
    for (const auto& [gap, confidence] : {std::pair{1.0, 0.75}, std::pair{0.5, 0.7}}) {
        const auto t = test::transcript(
            "a", {sentence(line, 0, 3, {{line, 0, 3}}), sentence(line, 3 + gap, 6 + gap, {{line, 3 + gap, 6 + gap}})});
        const RetakeFindings findings = RetakeFinder::find({t});
        ASSERT_EQ(findings.groups.size(), 1u);
        const RetakeGroup& g = findings.groups[0];
        EXPECT_EQ(g.kind, RetakeGroup::Kind::mistake);
        EXPECT_EQ(g.keeper, 1);
        EXPECT_EQ(g.confidence, confidence);
        EXPECT_EQ(g.why, std::vector<std::string>{"ประโยคเดิมพูดซ้ำติดกัน ไม่มีอะไรใหม่"});
    }
}

TEST(RetakeFinder, LinesTooFarApartAreOnlyFarRepeats) {
    const std::string line = "วันนี้เราจะมาสอนทำกาแฟเย็นกัน";
    // Seven different lines between the two takes: one more than the lookahead.
    const std::vector<std::string> others{"ขั้นแรกเตรียมน้ำร้อน", "ใส่ผงกาแฟสองช้อน", "เติมนมสดลงไป", "คนให้เข้ากัน",
                                          "ใส่น้ำแข็งเยอะๆ", "ชิมดูว่าหวานไหม", "ถ้าไม่หวานเติมน้ำเชื่อม"};
    std::vector<RetakeTranscript::Sentence> sentences{sentence(line, 0, 3)};
    for (std::size_t i = 0; i < others.size(); ++i)
        sentences.push_back(sentence(others[i], 4.0 + static_cast<double>(i), 4.5 + static_cast<double>(i)));
    sentences.push_back(sentence(line, 12, 15));
    const RetakeFindings findings = RetakeFinder::find({test::transcript("a", sentences)});
    ASSERT_EQ(findings.groups.size(), 1u);
    EXPECT_EQ(findings.groups[0].kind, RetakeGroup::Kind::intentional);
    EXPECT_EQ(findings.groups[0].confidence, 0.6);
}

// Random transcripts from a few lines: every keeper is a take of its group,
// and the cut ranges are sorted, apart, and never cut into a clear keeper.
TEST(RetakeFinder, SeededPropertiesHold) {
    const std::vector<std::string> lines{
        "วันนี้เราจะมาสอนทำกาแฟเย็นกัน", "วันนี้เราจะมาสอนทำกาแฟเย็นแบบ", "ราคาแก้วละ 20 บาท ถูกมากเลย",
        "ราคาแก้วละ 30 บาท ถูกมากเลย", "เอาใหม่", "หนึ่ง สอง สาม แอ็คชั่น", "ฮ่าๆๆ", "จริงด้วย",
        "ขั้นแรกเตรียมน้ำร้อนไว้ก่อน", "เหี้ย พูดผิด", "เอ่อ ครับ", "หนึ่ง สอง สาม วันนี้เราจะมาสอนทำกาแฟเย็นกัน"};
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        std::vector<RetakeTranscript> clips;
        const int clipCount = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < clipCount; ++c) {
            std::vector<RetakeTranscript::Sentence> sentences;
            double at = 0;
            const int count = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < count; ++i) {
                const double length = 0.5 + static_cast<double>(random() % 40) / 10;
                sentences.push_back(sentence(lines[random() % lines.size()], at, at + length));
                at += length + static_cast<double>(random() % 20) / 10;
            }
            clips.push_back(test::transcript(std::string(1, char('a' + c)), sentences, at));
        }
        const RetakeFindings findings = RetakeFinder::find(clips);
        for (const RetakeGroup& g : findings.groups)
            ASSERT_TRUE(g.keeper >= 0 && static_cast<std::size_t>(g.keeper) < g.takes.size());
        const RetakeCuts::RangesByClip cuts = RetakeCuts::retakesByClip(findings);
        for (const auto& [clip, ranges] : cuts) {
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                ASSERT_LT(ranges[i].lower, ranges[i].upper);
                if (i > 0) {
                    ASSERT_LT(ranges[i - 1].upper, ranges[i].lower);
                }
                for (const RetakeGroup& g : findings.groups) {
                    if (!RetakeCuts::isClearRetake(g))
                        continue;
                    const RetakeGroup::Take& k = g.keeperTake();
                    if (k.clip == clip) {
                        ASSERT_FALSE(ranges[i].upper > k.start && k.end > ranges[i].lower) << "round " << round;
                    }
                }
            }
        }
    }
}

TEST(RetakeFinder, ARunawaySentenceIsNeitherLinkedNorMatched) {
    // 50,000 scalars of Thai letters that are no noise, said twice: the pair
    // is beyond the table limit, so the search neither links nor matches it.
    std::mt19937 random(7);
    std::u32string letters;
    for (int i = 0; i < 50000; ++i)
        letters.push_back(static_cast<char32_t>(0x0E01 + random() % 46));
    const std::string runaway = RetakeUnicode::utf8(letters);
    ASSERT_FALSE(RetakeNoiseCheck::isNoise(runaway));
    const auto t = test::transcript("a", {sentence(runaway, 0, 100), sentence(runaway, 101, 200)}, 300);
    const CutSentences::FreeCut cut = CutSentences::freeCut({{t}, {t}});
    EXPECT_TRUE(cut.findings.groups.empty());
    EXPECT_TRUE(cut.repeats.empty());
    EXPECT_TRUE(cut.retakes.empty());
}

} // namespace
} // namespace rediv
