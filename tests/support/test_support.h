#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/result.h"

// Prints the error's message when a result that should have succeeded failed.
#define EXPECT_OK(expr)                                                                                      \
    do {                                                                                                     \
        const auto& rediv_r_ = (expr);                                                                       \
        EXPECT_TRUE(rediv_r_.ok()) << rediv_r_.error().message;                                              \
    } while (false)
#define ASSERT_OK(expr)                                                                                      \
    do {                                                                                                     \
        const auto& rediv_r_ = (expr);                                                                       \
        ASSERT_TRUE(rediv_r_.ok()) << rediv_r_.error().message;                                              \
    } while (false)
#define EXPECT_ERROR(expr, errorCode)                                                                        \
    do {                                                                                                     \
        const auto& rediv_r_ = (expr);                                                                       \
        ASSERT_FALSE(rediv_r_.ok());                                                                         \
        EXPECT_EQ(rediv_r_.error().code, errorCode) << rediv_r_.error().message;                             \
    } while (false)

namespace rediv::test {

// A fresh folder under the system temporary folder, removed with its content
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the object's lifetime, then restores it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string* value);
    ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), &value) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

// Makes the folder `path` and, inside it, a chain of folders so deep that the
// innermost cannot be listed by its path (too long a name), which fails even
// for root, unlike a folder without permissions.
void makeUnlistableFolder(const std::filesystem::path& path);

// Folder of the media that the "media" fixture makes (clip.mp4, silent.mp4,
// picture.jpg, tone.wav).
std::filesystem::path mediaDir();
// The built rediv-core program.
std::filesystem::path coreBinary();
// The root of the source tree.
std::filesystem::path sourceDir();

// Runs a program with arguments (no shell), feeding `input` on its standard
// input; gives its exit status (or 128 + signal) and what it wrote.
struct RunOutput {
    int status = -1;
    std::string out;
    std::string err;
};
RunOutput runProgram(const std::vector<std::string>& argv, const std::string& input = "",
                     const std::vector<std::string>& extraEnv = {});

// Polls `ready` until it holds or `limit` passes; the limit is generous on
// purpose, since tests share a loaded machine. False when it never held.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace rediv::test
