#include "design/sticker_pack.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using StickerPack::Sticker;

// A transparent 1×1 PNG.
const std::string kPixel(
    "\211\120\116\107\015\012\032\012\000\000\000\015\111\110\104\122\000\000\000\001\000\000\000\001"
    "\010\006\000\000\000\037\025\304\211\000\000\000\013\111\104\101\124\170\234\143\140\000\002\000"
    "\000\005\000\001\172\136\253\077\000\000\000\000\111\105\116\104\256\102\140\202",
    68);

void makePack(const fs::path& folder, const std::string& catalog, const std::vector<std::string>& pictures) {
    test::writeFile(folder / "emoji" / "catalog.json", catalog);
    for (const std::string& slug : pictures)
        test::writeFile(folder / "emoji" / (slug + ".png"), kPixel);
}

std::vector<std::string> slugs(const std::vector<Sticker>& stickers) {
    std::vector<std::string> out;
    for (const Sticker& sticker : stickers)
        out.push_back(sticker.slug);
    return out;
}

std::string item(std::string_view slug, std::string_view group = "reaction") {
    return R"({"slug":")" + std::string(slug) + R"(","name":"n","group":")" + std::string(group) + R"("})";
}

TEST(StickerPack, FolderRule) {
    test::TempDir dir;
    makePack(dir / "res" / "Stickers", R"({"items":[]})", {});
    makePack(dir / "src" / "Resources" / "Stickers", R"({"items":[]})", {});
    makePack(dir / "named", R"({"items":[]})", {});
    fs::create_directories(dir / "empty");
    const fs::path res = dir / "res";
    const fs::path src = dir / "src";
    EXPECT_EQ(StickerPack::findDirectory({{"REDIV_STICKERS_DIR", (dir / "named").string()}}, res, src), dir / "named");
    // A named folder without the catalogue, or an empty value, is passed over.
    EXPECT_EQ(StickerPack::findDirectory({{"REDIV_STICKERS_DIR", (dir / "empty").string()}}, res, src),
              res / "Stickers");
    EXPECT_EQ(StickerPack::findDirectory({{"REDIV_STICKERS_DIR", ""}}, res, src), res / "Stickers");
    EXPECT_EQ(StickerPack::findDirectory({}, dir / "none", src), src / "Resources" / "Stickers");
    EXPECT_EQ(StickerPack::findDirectory({}, fs::path(), fs::path()), std::nullopt);
    EXPECT_EQ(StickerPack::findDirectory({}, dir / "none", dir / "none"), std::nullopt);
}

TEST(StickerPack, KeepsEntriesOfKnownGroupsWithTheirPictures) {
    test::TempDir dir;
    makePack(dir.path(),
             R"({"version":2,"items":[)" + item("laugh") + "," + item("rice", "food") + "," + item("gone", "food") + "," +
                 item("soup", "Food") + "," + item("sale", "commerce") + "," + item("laugh") + "," +
                 R"({"slug":"here","name":"ชี้","group":"point","size":3}]})",
             {"laugh", "rice", "soup", "sale", "here"});
    std::vector<Sticker> stickers = StickerPack::load(dir.path());
    EXPECT_EQ(slugs(stickers), (std::vector<std::string>{"laugh", "rice", "sale", "laugh", "here"}));
    ASSERT_FALSE(stickers.empty());
    EXPECT_EQ(stickers.back(), (Sticker{"here", "ชี้", "point", dir / "emoji" / "here.png"}));
}

TEST(StickerPack, SlugsThatNameOtherFilesAreDropped) {
    test::TempDir dir;
    test::writeFile(dir / "outside.png", kPixel);
    test::writeFile(dir / "pack" / "emoji" / "sub" / "x.png", kPixel);
    test::writeFile(dir / "pack" / "emoji" / "..png", kPixel);
    std::string items = item("../../outside") + "," + item("sub/x") + "," + item("sub\\\\x") + "," + item("") + "," +
                        item(".") + "," + item("..") + "," + item("a\\u0000b") + "," + item("ok");
    makePack(dir / "pack", R"({"items":[)" + items + "]}", {"ok"});
    EXPECT_EQ(slugs(StickerPack::load(dir / "pack")), (std::vector<std::string>{"ok"}));
}

struct BadCatalog {
    const char* name;
    std::string text;
};

const BadCatalog kBadCatalogs[] = {
    {"EntryWithoutName", R"({"items":[{"slug":"laugh","name":"n","group":"reaction"},{"slug":"ok","group":"reaction"}]})"},
    {"NoItems", R"({"stickers":[]})"},
    {"ItemsNotArray", R"({"items":{}})"},
    {"SlugAsNumber", R"({"items":[{"slug":7,"name":"n","group":"reaction"}]})"},
    {"EntryNotObject", R"({"items":["laugh"]})"},
    {"HugeNumbers", R"({"items":[1e999999]})"},
    {"NotJSON", "items: laugh"},
    {"NotUTF8", "{\"items\":[{\"slug\":\"\xFF\",\"name\":\"n\",\"group\":\"reaction\"}]}"},
    {"DeeplyNested", R"({"items":)" + std::string(5000, '[') + std::string(5000, ']') + "}"},
};

class StickerPackBadCatalog : public testing::TestWithParam<BadCatalog> {};

TEST_P(StickerPackBadCatalog, GivesNoStickers) {
    test::TempDir dir;
    makePack(dir.path(), GetParam().text, {"laugh", "ok"});
    EXPECT_TRUE(StickerPack::load(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, StickerPackBadCatalog, testing::ValuesIn(kBadCatalogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StickerPack, NoFolderOrNoCatalogueGivesNothing) {
    test::TempDir dir;
    EXPECT_TRUE(StickerPack::load(std::nullopt).empty());
    EXPECT_TRUE(StickerPack::load(dir.path()).empty());
    std::vector<std::string> ids;
    for (const StickerPack::Group& group : StickerPack::groups)
        ids.push_back(std::string(group.id));
    EXPECT_EQ(ids, (std::vector<std::string>{"reaction", "food", "commerce", "point"}));
    EXPECT_EQ(StickerPack::groups[3].label, "ชี้ / เน้น");
}

} // namespace
} // namespace rediv
