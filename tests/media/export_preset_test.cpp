#include "media/export_preset.h"

#include <set>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

TEST(RedivExportPreset, TenBuiltInPresetsInOrder) {
    const auto& all = RedivExportPreset::all();
    std::vector<std::string> ids;
    for (const auto& p : all)
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"social-vertical", "social-square", "youtube-1080p", "youtube-4k",
                                             "small-line-9:16", "small-line-1:1", "small-line-16:9",
                                             "archive-master-9:16", "archive-master-1:1", "archive-master-16:9"}));
    EXPECT_EQ(all[5].renderSize, (PixelSize{1280, 1280}));
    EXPECT_EQ(all[8].renderSize, (PixelSize{1920, 1920}));
    EXPECT_EQ(all[4].name, "ไฟล์เล็ก ส่งไลน์");
    for (const auto& p : all) {
        EXPECT_FALSE(p.frameRate || p.maxDurationSeconds || p.container);
    }
    EXPECT_EQ(RedivExportPreset::suggested(RedivAspect::wide).id, "youtube-1080p");
    EXPECT_EQ(RedivExportPreset::suggested(RedivAspect::square).id, "social-square");
    EXPECT_TRUE(all[6].matches(RedivAspect::wide));
}

TEST(RedivExportPreset, ContainerDefaultsAndRawValues) {
    RedivExportPreset p = RedivExportPreset::all()[0];
    EXPECT_EQ(p.format(), ExportContainer::mp4H264);
    EXPECT_EQ(ExportContainers::fileExtension(p.format()), "mp4");
    EXPECT_EQ(ExportContainers::fileExtension(ExportContainer::movProRes422), "mov");
    EXPECT_EQ(ExportContainers::avPresetName(ExportContainer::movProRes422), "AVAssetExportPresetAppleProRes422LPCM");
    EXPECT_EQ(ExportContainers::fromRawValue("movHEVC"), ExportContainer::movHEVC);
    EXPECT_EQ(ExportContainers::fromRawValue("MP4H264"), std::nullopt);
    EXPECT_EQ(ExportContainers::fromRawValue("mp4h264"), std::nullopt);
}

TEST(RedivExportPreset, JsonLeavesAbsentFieldsOutAndRoundTrips) {
    const RedivExportPreset& vertical = RedivExportPreset::all()[0];
    JSONValue json = vertical.toJSON();
    EXPECT_EQ(json.find("frameRate"), nullptr);
    EXPECT_EQ(json.find("container"), nullptr);
    EXPECT_EQ(json.find("maxDurationSeconds"), nullptr);
    EXPECT_EQ(*json.find("renderSize"), JSONValue(JSONValue::Array{1080, 1920}));
    EXPECT_EQ(*writeJSON(*json.find("aspect")), "\"9:16\"");

    RedivExportPreset custom = vertical;
    custom.frameRate = 60;
    custom.container = ExportContainer::movHEVC;
    Result<RedivExportPreset> back = RedivExportPreset::fromJSON(custom.toJSON());
    ASSERT_OK(back);
    EXPECT_EQ(*back, custom);

    JSONValue badAspect = json;
    badAspect["aspect"] = "4:3";
    EXPECT_ERROR(RedivExportPreset::fromJSON(badAspect), ErrorCode::InvalidInput);
    JSONValue badContainer = json;
    badContainer["container"] = "avi";
    EXPECT_ERROR(RedivExportPreset::fromJSON(badContainer), ErrorCode::InvalidInput);
    JSONValue missing = json;
    missing.asObject().erase("detail");
    EXPECT_ERROR(RedivExportPreset::fromJSON(missing), ErrorCode::InvalidInput);
}

} // namespace
} // namespace rediv
