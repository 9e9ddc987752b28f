#include "words/transcribe_progress.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace rediv {
namespace {

TEST(TranscribeProgress, WeighsClipsByLength) {
    TranscribeProgress progress({10.0, std::nullopt, 30.0});
    EXPECT_EQ(progress.weights, (std::vector<double>{10, 20, 30}));
    EXPECT_DOUBLE_EQ(progress.total, 60);
    EXPECT_EQ(TranscribeProgress::label(progress.started(1)), "0%");
    EXPECT_EQ(TranscribeProgress::label(progress.started(2)), "16%");
    EXPECT_EQ(TranscribeProgress::label(progress.started(3)), "50%");
    EXPECT_DOUBLE_EQ(progress.started(2), 0.5); // never goes back
    EXPECT_DOUBLE_EQ(progress.started(0), 0.5);
    EXPECT_DOUBLE_EQ(progress.started(9), 1.0);
}

TEST(TranscribeProgress, UnusableLengthsTakeTheMean) {
    TranscribeProgress progress({0.0, -3.0, std::numeric_limits<double>::infinity(), std::nan("")});
    EXPECT_EQ(progress.weights, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(progress.started(3), 0.5);
    TranscribeProgress empty({});
    EXPECT_DOUBLE_EQ(empty.total, std::numeric_limits<double>::epsilon());
    EXPECT_DOUBLE_EQ(empty.started(1), 0);
    EXPECT_EQ(TranscribeProgress::label(0.999), "99%");
    EXPECT_EQ(TranscribeProgress::label(1), "100%");
}

TEST(TranscribeMeter, SharesOneProgress) {
    TranscribeMeter meter(TranscribeProgress({1.0, 1.0}));
    EXPECT_DOUBLE_EQ(meter.started(2), 0.5);
    EXPECT_DOUBLE_EQ(meter.started(1), 0.5);
}

} // namespace
} // namespace rediv
