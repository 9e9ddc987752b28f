#include "words_fixture.h"

namespace rediv::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFakeScript = R"PY(
import json, os, subprocess, sys, time
args = sys.argv[1:]
clip = args[0]
out = args[args.index("--output") + 1]
with open(os.path.join(os.path.dirname(clip), "calls.log"), "a") as log:
    log.write(" ".join(args) + "\n")
scenario = open(clip).read().strip()
if scenario == "ok":
    json.dump({"words": [{"text": "สวัสดี", "start": 0.0, "end": 0.5, "type": "word"}], "provider": "whisper-local",
               "second_pass": {"loops": 2, "loops_fixed": 1, "loops_cut": 1, "notes": ["n1", 5, "n2"]}},
              open(out, "w"))
elif scenario == "nofile":
    pass
elif scenario.startswith("exit:"):
    _, code, tail = scenario.split(":", 2)
    sys.stderr.write(tail)
    sys.exit(int(code))
elif scenario == "sleep":
    open(out, "w").write("{}")
    child = subprocess.Popen(["sleep", "300"])
    open(clip + ".child", "w").write(str(child.pid))
    time.sleep(300)
)PY";

} // namespace

FakeTranscriber::FakeTranscriber()
    : m_houseEnv("REDIV_HOUSE_SCRIPTS_DIR", m_scripts.path().string()) {
    m_work = m_workDir.path();
    fs::copy_file(sourceDir() / "kit" / "house" / "run_house.py", m_scripts / "run_house.py");
    fs::create_directories(m_scripts / "ruzar-transcribe" / "scripts");
    writeFile(m_scripts / "ruzar-transcribe" / "scripts" / "transcribe_local.py", kFakeScript);
    fs::create_directories(m_work / "clips");
}

FakeTranscriber::~FakeTranscriber() { WhisperModels::setOverrideModelsDir(std::nullopt); }

fs::path FakeTranscriber::clip(const std::string& name, const std::string& scenario) {
    const fs::path file = m_work / "clips" / name;
    writeFile(file, scenario);
    return file;
}

std::string FakeTranscriber::calls() const {
    const fs::path log = m_work / "clips" / "calls.log";
    return fs::exists(log) ? readFile(log) : std::string();
}

fs::path FakeTranscriber::modelsWith(const std::string& fileName) {
    writeFile(m_models / fileName, "");
    return m_models.path();
}

} // namespace rediv::test
