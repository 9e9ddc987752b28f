#include "platform/keep_awake.h"

#include <stdexcept>
#include <vector>

#include "support/test_support.h"

namespace rediv {
namespace {

struct Recorded {
    std::vector<std::string> begun;
    int ended = 0;
    KeepAwake::System system() {
        return {[this](const std::string& reason) {
                    begun.push_back(reason);
                    return std::any(static_cast<int>(begun.size()));
                },
                [this](std::any) { ++ended; }};
    }
};

TEST(KeepAwake, OneActivityForABusyStretchWhateverTheReleaseOrder) {
    for (bool firstReleasedFirst : {true, false}) {
        Recorded recorded;
        auto awake = KeepAwake::make(recorded.system());
        auto a = awake->hold("ffprobe");
        auto b = awake->hold("ffmpeg");
        EXPECT_EQ(awake->count(), 2u);
        (firstReleasedFirst ? a : b)->release();
        EXPECT_TRUE(awake->isAwake());
        (firstReleasedFirst ? b : a)->release();
        EXPECT_FALSE(awake->isAwake());
        EXPECT_EQ(awake->count(), 0u);
        EXPECT_EQ(recorded.begun, std::vector<std::string>{"Dizezov: ffprobe"});
        EXPECT_EQ(recorded.ended, 1);
    }
}

TEST(KeepAwake, ReleasingTwiceOrDroppingCountsOnce) {
    Recorded recorded;
    auto awake = KeepAwake::make(recorded.system());
    auto a = awake->hold("a");
    auto b = awake->hold("b");
    a->release();
    a->release();
    EXPECT_EQ(awake->count(), 1u);
    b.reset(); // the last reference goes: released
    EXPECT_EQ(awake->count(), 0u);
    EXPECT_EQ(recorded.ended, 1);
    awake->hold("again")->release();
    EXPECT_EQ(recorded.begun.size(), 2u);
}

TEST(KeepAwake, HoldOutlivingItsOwnerReleasesHarmlessly) {
    auto awake = KeepAwake::make(KeepAwake::System::live());
    auto hold = awake->hold("x");
    EXPECT_TRUE(awake->isAwake()); // the live system asks the OS for nothing, yet counts
    awake.reset();
    hold->release();
}

TEST(KeepAwake, DuringReleasesWhenTheBodyFails) {
    auto awake = KeepAwake::make(KeepAwake::System::live());
    EXPECT_EQ(awake->during("work", [&] { return static_cast<int>(awake->count()); }), 1);
    EXPECT_THROW(awake->during("work", []() -> int { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_EQ(awake->count(), 0u);
    EXPECT_FALSE(awake->isAwake());
}

} // namespace
} // namespace rediv
