#include "layers/layer_row_record.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

UUID idOf(std::uint8_t n) {
    UUID id;
    id.bytes[0] = n;
    return id;
}

LayerRowsSidecar sampleSidecar() {
    LayerRowRecord record;
    record.rows = {{idOf(1), "ซับ", true, false, false}, {idOf(2), "ข้อความ 2", true, true, true}};
    record.caption = idOf(1);
    record.items = {{idOf(10), idOf(1)}, {idOf(11), idOf(2)}};
    LayerRowsSidecar sidecar;
    sidecar.timeline = record;
    sidecar.variants = std::vector<LayerRowsSidecar::VariantRows>{{idOf(20), LayerRowRecord{}}};
    return sidecar;
}

TEST(LayerRowsSidecar, EncodeDecodeEncodeIsAFixedPoint) {
    const JSONValue first = encodeLayerRowsSidecar(sampleSidecar());
    Result<LayerRowsSidecar> decoded = decodeLayerRowsSidecar(first);
    ASSERT_OK(decoded);
    EXPECT_EQ(*decoded, sampleSidecar());
    EXPECT_EQ(encodeLayerRowsSidecar(*decoded), first);
}

TEST(LayerRowsSidecar, WritesVersionOneAndOmitsAbsentKeys) {
    Result<std::string> text = writeJSON(encodeLayerRowsSidecar(LayerRowsSidecar{}));
    ASSERT_OK(text);
    EXPECT_EQ(*text, R"({"version":1})");
    Result<std::string> empty = writeJSON(encodeLayerRowRecord(LayerRowRecord{}));
    ASSERT_OK(empty);
    EXPECT_EQ(*empty, R"({"items":[],"rows":[]})");
}

TEST(LayerRowsSidecar, ReadingIsStrictInsideTheRecord) {
    const char* row = R"({"id":"00000000-0000-0000-0000-000000000001","name":"x","itemRow":true,"locked":false)";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"VersionOnly", R"({"version":7})", true},
        {"MissingVersion", R"({})", false},
        {"FractionalVersion", R"({"version":1.5})", false},
        {"RowWithoutHidden", std::string(R"({"version":1,"timeline":{"rows":[)") + row + R"(}],"items":[]}})", false},
        {"RowComplete", std::string(R"({"version":1,"timeline":{"rows":[)") + row + R"(,"hidden":false}],"items":[]}})",
         true},
        {"RecordWithoutItems", R"({"version":1,"mainTimeline":{"rows":[]}})", false},
        {"BadCaption", R"({"version":1,"timeline":{"rows":[],"items":[],"caption":"zz"}})", false},
        {"VariantWithoutRows", R"({"version":1,"variants":[{"id":"00000000-0000-0000-0000-000000000001"}]})", false},
        {"VariantsNotAList", R"({"version":1,"variants":{}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<JSONValue> value = parseJSON(c.text);
        ASSERT_OK(value);
        EXPECT_EQ(decodeLayerRowsSidecar(*value).ok(), c.ok);
    }
}

TEST(LayerRowsSidecar, IsEmptyOnlyWithoutAnyRecord) {
    LayerRowsSidecar sidecar;
    EXPECT_TRUE(sidecar.isEmpty());
    sidecar.variants.emplace();
    EXPECT_TRUE(sidecar.isEmpty());
    sidecar.mainTimeline = LayerRowRecord{};
    EXPECT_FALSE(sidecar.isEmpty());
}

} // namespace
} // namespace rediv
