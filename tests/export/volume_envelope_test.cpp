#include "export/volume_envelope.h"

#include <gtest/gtest.h>

namespace rediv {
namespace {

using FFmpegExport::envelopeFilters;
using Points = CompositionBuilder::Envelope;

TEST(VolumeEnvelope, SingleFilterTexts) {
    struct Row {
        const char* name;
        Points points;
        const char* text;
    };
    const Row rows[] = {
        {"none", {}, "volume=volume='0':eval=frame"},
        {"silent", {{0, 0}, {2, 0}}, "volume=volume='0':eval=frame"},
        {"one point", {{3, 0.5}}, "volume=volume='gte(t,3.00000)*0.50000':eval=frame"},
        {"merged flat", {{0, 1}, {1, 1}, {2, 1}},
         "volume=volume='gte(t,0.00000)*lt(t,2.00000)*1.00000+gte(t,2.00000)*1.00000':eval=frame"},
        {"duck", {{0, 1}, {2, 1}, {2.2, 0.2}, {4, 0.2}},
         "volume=volume='gte(t,0.00000)*lt(t,2.00000)*1.00000+gte(t,2.00000)*lt(t,2.20000)*(1.00000+(-0.80000)*(t-"
         "2.00000)/0.20000)+gte(t,2.20000)*lt(t,4.00000)*0.20000+gte(t,4.00000)*0.20000':eval=frame"},
        {"out of order", {{2, 1}, {0, 1}}, "volume=volume='gte(t,0.00000)*lt(t,2.00000)*1.00000+gte(t,2.00000)*1.00000':eval=frame"},
        {"too close", {{0, 1}, {1, 1}, {1.000008, 0.5}},
         "volume=volume='gte(t,0.00000)*lt(t,1.00000)*1.00000+gte(t,1.00001)*0.50000':eval=frame"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(envelopeFilters(row.points, 40), row.text);
    }
}

TEST(VolumeEnvelope, SplitsIntoGatedGroups) {
    EXPECT_EQ(envelopeFilters({{0, 1}, {2, 1}, {2.2, 0.2}, {4, 0.2}}, 2),
              "volume=volume='if(lt(t,2.20000),gte(t,0.00000)*lt(t,2.00000)*1.00000+gte(t,2.00000)*lt(t,2.20000)*(1."
              "00000+(-0.80000)*(t-2.00000)/0.20000),1)':eval=frame,volume=volume='if(gte(t,2.20000),gte(t,2.20000)*"
              "lt(t,4.00000)*0.20000+gte(t,4.00000)*0.20000,1)':eval=frame");
    // Three groups: the middle one carries both gates.
    Points ramp;
    for (int i = 0; i <= 6; ++i)
        ramp.push_back({static_cast<double>(i), i % 2 ? 0.5 : 1.0});
    const std::string text = envelopeFilters(ramp, 3);
    EXPECT_NE(text.find("if(gte(t,3.00000)*lt(t,6.00000),"), std::string::npos) << text;
}

} // namespace
} // namespace rediv
