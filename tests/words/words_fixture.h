#pragma once

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "words/whisper_models.h"

namespace rediv::test {

// A house-script folder whose transcribe_local.py is a stand-in driven by the
// clip's own content: "ok" writes a transcript, "nofile" succeeds without one,
// "exit:N:TAIL" fails with status N and TAIL on standard error, "sleep"
// waits until killed (and starts a grandchild that waits too, writing its
// process id to "<clip>.child"). Every call appends its arguments, one line
// each, to "calls.log" beside the clips.
class FakeTranscriber {
public:
    FakeTranscriber();
    ~FakeTranscriber();
    FakeTranscriber(const FakeTranscriber&) = delete;
    FakeTranscriber& operator=(const FakeTranscriber&) = delete;

    const std::filesystem::path& kitRoot() const { return m_kit.path(); }
    std::filesystem::path clip(const std::string& name, const std::string& scenario);
    std::filesystem::path transcripts() const { return m_work / "transcripts"; }
    std::string calls() const;
    // A models folder holding an empty file under the given name.
    std::filesystem::path modelsWith(const std::string& fileName);

private:
    TempDir m_scripts;
    TempDir m_kit;
    TempDir m_models;
    std::filesystem::path m_work;
    TempDir m_workDir;
    ScopedEnv m_houseEnv;
};

} // namespace rediv::test
