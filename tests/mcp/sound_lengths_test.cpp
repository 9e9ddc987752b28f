#include "mcp/sound_lengths.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// Lengths are the file's size in seconds; a file named "bad*" cannot be measured.
class CountingProbe {
public:
    SoundLengths::Probe function() {
        return [this](const fs::path& file) -> std::optional<double> {
            std::lock_guard guard(m_lock);
            m_probed.push_back(file.filename().string());
            if (file.filename().string().starts_with("bad"))
                return std::nullopt;
            return static_cast<double>(fs::file_size(file));
        };
    }
    std::vector<std::string> take() {
        std::lock_guard guard(m_lock);
        std::vector<std::string> out;
        out.swap(m_probed);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_probed;
};

class SoundLengthsTest : public testing::Test {
protected:
    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir.path() / name;
        test::writeFile(path, bytes);
        return path;
    }
    test::TempDir m_dir;
    CountingProbe m_probe;
};

TEST_F(SoundLengthsTest, ProbesOnlyNewOrChangedFilesAndRemembersFailures) {
    SoundLengths lengths(m_probe.function());
    const std::vector<fs::path> files = {file("a.wav", "12"), file("b.wav", "123"), file("bad.wav", "1"),
                                         m_dir.path() / "gone.wav"};
    auto first = lengths.seconds(files, 60, 8);
    EXPECT_EQ(m_probe.take(), (std::vector<std::string>{"a.wav", "b.wav", "bad.wav"}));
    EXPECT_EQ(first, (std::map<fs::path, double>{{files[0], 2.0}, {files[1], 3.0}}));

    EXPECT_EQ(lengths.seconds(files, 60, 8), first);
    EXPECT_TRUE(m_probe.take().empty()) << "an unchanged library is answered from the cache";

    // A new modification time makes the file new again.
    timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files[0].c_str(), times, 0), 0);
    lengths.seconds(files, 60, 8);
    EXPECT_EQ(m_probe.take(), std::vector<std::string>{"a.wav"});
}

TEST_F(SoundLengthsTest, FilesNotStartedWithinTheBudgetAreProbedNextTime) {
    SoundLengths lengths(m_probe.function());
    const std::vector<fs::path> files = {file("a.wav", "12"), file("b.wav", "123")};
    EXPECT_TRUE(lengths.seconds(files, 0, 8).empty());
    EXPECT_TRUE(m_probe.take().empty());
    EXPECT_EQ(lengths.seconds(files, 60, 1).size(), 2u);
    EXPECT_EQ(m_probe.take(), (std::vector<std::string>{"a.wav", "b.wav"}));
}

TEST_F(SoundLengthsTest, NeverRunsMoreProbesAtOnceThanTheWidth) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    SoundLengths lengths([&](const fs::path&) -> std::optional<double> {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
        return 1.0;
    });
    std::vector<fs::path> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(file("f" + std::to_string(i) + ".wav", "x"));
    EXPECT_EQ(lengths.seconds(files, 60, 3).size(), 12u);
    EXPECT_LE(most.load(), 3);
}

} // namespace
} // namespace rediv
