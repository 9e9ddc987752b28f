#include "sound/sfx_cue_files.h"
#include "support/test_support.h"

namespace rediv {
namespace {

SoundEffect effect(const std::string& path, SoundCategory category, bool sample = false, bool favourite = false) {
    SoundEffect e;
    e.url = path;
    e.name = std::filesystem::path(path).stem().string();
    e.category = category;
    e.isSample = sample;
    e.isFavorite = favourite;
    return e;
}

using Paths = std::vector<std::filesystem::path>;

TEST(SFXCueFiles, FavouritesThenKitOrderThenTheFirstOfTheCategory) {
    const SoundEffect other = effect("/lib/pop_mine.wav", SoundCategory::pop);
    const SoundEffect soft = effect("/kit/pop_soft.wav", SoundCategory::pop, true);
    const SoundEffect plain = effect("/kit/pop.wav", SoundCategory::pop, true);
    const SoundEffect likedA = effect("/lib/a.wav", SoundCategory::pop, false, true);
    const SoundEffect likedB = effect("/lib/b.wav", SoundCategory::pop, false, true);
    const SoundEffect likedWhoosh = effect("/lib/w.wav", SoundCategory::whoosh, false, true);

    EXPECT_EQ(SFXCues::files(SoundCategory::pop, {other, likedA, soft, likedWhoosh, likedB}),
              (Paths{"/lib/a.wav", "/lib/b.wav"}));
    EXPECT_EQ(SFXCues::files(SoundCategory::pop, {other, soft, plain}), (Paths{"/kit/pop.wav", "/kit/pop_soft.wav"}));
    EXPECT_EQ(SFXCues::files(SoundCategory::pop, {likedWhoosh, other}), (Paths{"/lib/pop_mine.wav"}));
    EXPECT_TRUE(SFXCues::files(SoundCategory::reaction, {other, soft}).empty());
    EXPECT_EQ(SFXCues::file(SoundCategory::pop, {other, soft, plain}), std::filesystem::path("/kit/pop.wav"));
    EXPECT_FALSE(SFXCues::file(SoundCategory::riser, {}));
}

} // namespace
} // namespace rediv
