#include "words/stt_settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

class STTSettingsTest : public testing::Test {
protected:
    void SetUp() override { STTSettingsFile::setOverrideFile(m_dir / "stt-settings.json"); }
    void TearDown() override {
        STTSettingsFile::setOverrideFile(std::nullopt);
        LocalSTT::setFastOverride(std::nullopt);
    }
    test::TempDir m_dir;
};

TEST_F(STTSettingsTest, DefaultsWithoutAFile) {
    EXPECT_TRUE(LocalSTT::localFirst());
    EXPECT_FALSE(LocalSTT::fastEnabled());
}

TEST_F(STTSettingsTest, NonBooleanMembersAreIgnoredAndDroppedOnWrite) {
    test::writeFile(m_dir / "stt-settings.json", R"({"rediv.stt.fast":"yes","rediv.stt.localFirst":1,"x":true})");
    EXPECT_FALSE(LocalSTT::fastEnabled());
    EXPECT_TRUE(LocalSTT::localFirst());
    LocalSTT::setLocalFirst(false);
    EXPECT_EQ(test::readFile(m_dir / "stt-settings.json"), "{\n  \"rediv.stt.localFirst\": false,\n  \"x\": true\n}");
}

TEST_F(STTSettingsTest, WritesKeepOtherMembersAndTheOverrideWins) {
    LocalSTT::setFastEnabled(false);
    LocalSTT::setLocalFirst(false);
    EXPECT_FALSE(LocalSTT::localFirst());
    LocalSTT::setFastOverride(true);
    EXPECT_TRUE(LocalSTT::fastEnabled());
    EXPECT_EQ(STTSettingsFile::read().size(), 2u);
}

TEST(STTFailure, RecognisesAndExplainsCloudFailures) {
    struct Case {
        const char* text;
        bool failure;
        const char* reason;
    } cases[] = {
        {"", false, "ถอดเสียงผ่าน ElevenLabs ไม่สำเร็จ"},
        {"HTTP 401 Unauthorized", true, "คีย์ ElevenLabs ถูกปฏิเสธ (อาจหมดโควตาหรือคีย์ใช้ไม่ได้)"},
        {"quota exceeded, http 401", true, "โควตา ElevenLabs หมด"},
        {"error: NO_PROVIDER_KEY", true, "ยังไม่มีคีย์ถอดเสียง"},
        {"http 429 too many", true, "ElevenLabs จำกัดการเรียกชั่วคราว"},
        {"http 503 from upstream", false, "ต่อ ElevenLabs ไม่ได้"},
        {"http 402 payment", true, "ถอดเสียงผ่าน ElevenLabs ไม่สำเร็จ"},
        {"invalid_api_key", false, "คีย์ ElevenLabs ถูกปฏิเสธ (อาจหมดโควตาหรือคีย์ใช้ไม่ได้)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(STTFailure::isTranscriptionFailure(c.text), c.failure);
        EXPECT_EQ(STTFailure::reason(c.text), c.reason);
    }
}

} // namespace
} // namespace rediv
