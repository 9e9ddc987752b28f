#include "sound/sound_library.h"

#include <filesystem>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct GuessCase {
    const char* text;
    SoundCategory category;
};

class SoundCategoryGuess : public testing::TestWithParam<GuessCase> {};

TEST_P(SoundCategoryGuess, FirstMatchingWordListDecides) {
    EXPECT_EQ(guessSoundCategory(GetParam().text), GetParam().category) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, SoundCategoryGuess,
                         testing::Values(GuessCase{"Drumroll_long", SoundCategory::riser},
                                         GuessCase{"kick-drum", SoundCategory::drum},
                                         GuessCase{"slide-whistle up", SoundCategory::comic},
                                         GuessCase{"tomato", SoundCategory::other},
                                         GuessCase{"", SoundCategory::other},
                                         GuessCase{"Cash Register", SoundCategory::money}));

TEST(SoundCategory, RawValuesAreExactAndLabelsThai) {
    EXPECT_EQ(soundCategoryFromRaw("whoosh"), SoundCategory::whoosh);
    EXPECT_EQ(soundCategoryFromRaw("Whoosh"), std::nullopt);
    EXPECT_EQ(soundCategoryLabel(SoundCategory::other), "อื่นๆ");
    EXPECT_EQ(rawValue(SoundCategory::comic), "comic");
}

TEST(SoundLibrary, NamesSortByValueOfDigitRunsIgnoringCase) {
    EXPECT_TRUE(SoundLibrary::standardLess("whoosh 2", "whoosh 10"));
    EXPECT_TRUE(SoundLibrary::standardLess("track 9", "Track 10"));
    EXPECT_FALSE(SoundLibrary::standardLess("Track 10", "track 9"));
}

// A kit that is not this process's own kit: its sample folder is
// ".agents/sfx" and its asset root "output/assets".
class SoundLibraryScan : public testing::Test {
protected:
    fs::path kit() const { return m_dir.path() / "kit"; }
    fs::path assets() const { return kit() / "output/assets"; }
    fs::path samples() const { return kit() / ".agents/sfx"; }
    void touch(const fs::path& file) { test::writeFile(file, "x"); }

    const SoundEffect* find(const std::vector<SoundEffect>& list, const std::string& name) {
        for (const SoundEffect& effect : list) {
            if (effect.name == name)
                return &effect;
        }
        ADD_FAILURE() << "no effect named " << name;
        return nullptr;
    }

    test::TempDir m_dir;
};

TEST_F(SoundLibraryScan, UserFilesAreNamedGuessedAndNeverCleared) {
    touch(assets() / "my-sounds/bell.mp3");
    touch(assets() / "cash-register/sfx/2-freesound.mp3");
    touch(assets() / "cash-register/sfx/ka-ching.mp3");
    touch(assets() / "my-sounds/Boom.AIFF");
    touch(assets() / "my-sounds/boom.ogg");
    touch(assets() / "my-sounds/.hidden.mp3");
    touch(assets() / "my-music/music/song.mp3");
    touch(assets() / "music/x.mp3");
    const std::vector<SoundEffect> effects = SoundLibrary::scan(kit());
    ASSERT_EQ(effects.size(), 4u);
    const SoundEffect* bell = find(effects, "bell");
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->category, SoundCategory::alert);
    EXPECT_FALSE(bell->isSample);
    EXPECT_FALSE(bell->isCleared);
    EXPECT_TRUE(find(effects, "cash register 2"));
    EXPECT_TRUE(find(effects, "cash register · ka-ching"));
    EXPECT_TRUE(find(effects, "Boom"));
    // Sorted by category (impact, money, alert), then by name.
    EXPECT_EQ(effects[0].name, "Boom");
    EXPECT_EQ(effects[3].name, "bell");
}

TEST_F(SoundLibraryScan, ManifestGivesNamesCategoriesKeywordsAndClearance) {
    test::writeFile(samples() / "sounds.json", R"({"license":"CC0-1.0","source":"ours","sounds":[
        {"id":"pop-1","file":"a.wav","category":"pop","name":"Pop one","keywords":["ป๊อป","pop"],
         "seconds":0.2,"peak_db":-1,"accent_db":-3,"sha256":"00"},
        {"id":"dup","file":"a.wav","category":"drum","name":"Second","keywords":[],
         "seconds":0.2,"peak_db":-1,"accent_db":-3,"sha256":"00"},
        {"id":"w","file":"b.wav","category":"Whoosh","name":"swoosh b","keywords":[],
         "seconds":0.2,"peak_db":-1,"accent_db":-3,"sha256":"00"}]})");
    touch(samples() / "a.wav");
    touch(samples() / "deeper/b.wav");
    const std::vector<SoundEffect> effects = SoundLibrary::scan(kit());
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].name, "Pop one") << "the first of two entries for one file wins";
    EXPECT_EQ(effects[0].category, SoundCategory::pop);
    EXPECT_EQ(effects[0].keywords, (std::vector<std::string>{"pop-1", "ป๊อป", "pop"}));
    EXPECT_TRUE(effects[0].isSample);
    EXPECT_TRUE(effects[0].isCleared);
    EXPECT_EQ(effects[1].name, "swoosh b");
    EXPECT_EQ(effects[1].category, SoundCategory::other) << "guessed from the stem b, not the name";
}

TEST_F(SoundLibraryScan, ABrokenManifestCountsAsAbsent) {
    test::writeFile(samples() / "sounds.json", R"({"license":"CC0-1.0","source":"ours","sounds":[
        {"id":"pop-1","file":"a.wav","category":"pop","name":"Pop one","keywords":[],
         "seconds":0.2,"peak_db":-1,"accent_db":-3}]})");
    touch(samples() / "a.wav");
    const std::vector<SoundEffect> effects = SoundLibrary::scan(kit());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].name, "a");
    EXPECT_TRUE(effects[0].keywords.empty());
    EXPECT_FALSE(effects[0].isCleared);
}

TEST_F(SoundLibraryScan, MusicComesStarredFirstWithTitlesAndPackNames) {
    touch(assets() / "my-music/music/track 9.mp3");
    touch(assets() / "my-music/music/Track 10.mp3");
    touch(assets() / "starter-pack/music/03-calm.mp3");
    touch(assets() / "songs/music/dl.mp3");
    touch(assets() / "songs/music/short.mp3");
    test::writeFile(assets() / "songs/music/meta.json",
                    R"({"results":[{"file":"x/dl.mp3","title":"  Calm Sea  ","artist":"Ann"},)"
                    R"({"file":"short.mp3","title":"S"}]})");
    touch(assets() / "my-sounds/bell.mp3");
    test::writeFile(assets() / ".sound-favorites.json",
                    R"({"items":[{"path":")" + (assets() / "my-music/music/Track 10.mp3").string() +
                        R"(","kind":"music","tags":["งานแบรนด์"]}]})");
    const std::vector<MusicBed> music = SoundLibrary::scanMusic(kit());
    std::vector<std::string> names;
    for (const MusicBed& bed : music)
        names.push_back(bed.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Track 10", "Calm Sea · Ann", "songs · short", "starter pack 03",
                                               "track 9"}));
    EXPECT_TRUE(music[0].isFavorite);
    EXPECT_EQ(music[0].tags, std::vector<std::string>{"งานแบรนด์"});
}

TEST_F(SoundLibraryScan, AMalformedFavouritesFileIsEmpty) {
    touch(assets() / "my-music/music/a.mp3");
    test::writeFile(assets() / ".sound-favorites.json",
                    R"({"items":[{"path":")" + (assets() / "my-music/music/a.mp3").string() +
                        R"(","kind":"music","tags":[]},{"path":"/x","kind":"song","tags":[]}]})");
    const std::vector<MusicBed> music = SoundLibrary::scanMusic(kit());
    ASSERT_EQ(music.size(), 1u);
    EXPECT_FALSE(music[0].isFavorite);
}

} // namespace
} // namespace rediv
