#include "agents/paid_proposals.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

std::vector<PaidProposal> loadText(const std::string& text) {
    test::TempDir dir;
    test::writeFile(dir / "paid-requests.json", text);
    return PaidProposals::load(dir / "paid-requests.json");
}

TEST(PaidProposals, ReadsLeniently) {
    const std::vector<PaidProposal> both = loadText(R"({"requests":[{"kind":"Image","prompt":" a cat ","reason":"  ","seconds":0}]})");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], (PaidProposal{PaidProposal::Kind::image, "a cat", std::nullopt, 1.0}));
    EXPECT_EQ(loadText(R"([{"kind":"image","prompt":"a cat","reason":"  ","seconds":0}])"), both);
    EXPECT_EQ(loadText(R"([{"kind":"SFX","prompt":"boom","seconds":3600}])")[0].seconds, 600.0);
    EXPECT_EQ(loadText(R"([{"kind":"sfx","prompt":"boom","seconds":"3"}])")[0].seconds, std::nullopt);
    EXPECT_TRUE(loadText(R"([{"kind":"picture","prompt":"x"},{"kind":"image","prompt":"   "}])").empty());
    EXPECT_TRUE(loadText("not json").empty());
    EXPECT_TRUE(loadText(R"({"requests":{}})").empty());
    EXPECT_TRUE(PaidProposals::load("/nonexistent-rediv/paid-requests.json").empty());
}

TEST(PaidProposals, CutsLongPromptsAndKeepsTheFirstOfDuplicates) {
    const std::string longPrompt(2000, 'p');
    const std::vector<PaidProposal> cut = loadText(R"([{"kind":"video","prompt":")" + longPrompt + R"(","reason":"first"},)" +
                                                   R"({"kind":"video","prompt":")" + longPrompt + R"(x","reason":"second"}])");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].prompt.size(), 1500u);
    EXPECT_EQ(cut[0].reason, "first");
    std::string fifteen = "[";
    for (int i = 0; i < 15; ++i)
        fifteen += std::string(i ? "," : "") + R"({"kind":"music","prompt":"p)" + std::to_string(i) + "\"}";
    const std::vector<PaidProposal> many = loadText(fifteen + "]");
    ASSERT_EQ(many.size(), 12u);
    EXPECT_EQ(many.back().prompt, "p11");
}

TEST(PaidProposals, PromptRuleNamesTheFile) {
    const std::string rule = PaidProposals::promptRule("/p/proj");
    EXPECT_NE(rule.find("\"/p/proj/paid-requests.json\" รูปแบบ"), std::string::npos);
    EXPECT_TRUE(rule.starts_with("(งานที่เสียเงิน:"));
}

} // namespace
} // namespace rediv
