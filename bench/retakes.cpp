// The free local cut over about 2,000 Thai sentences in 20 clips with their
// energy given (shaping, collapsed takes, the finder, cross-line repeats and
// the cut ranges), and the energy read of a 10-minute sound file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/process_runner.h"
#include "retakes/cut_sentences.h"

using namespace rediv;

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const std::vector<std::string> kLines{
    "วันนี้เราจะมาสอนทำกาแฟเย็นแบบง่ายๆ ที่บ้านกันนะครับ",
    "ขั้นแรกเตรียมน้ำร้อนไว้ก่อน แล้วค่อยใส่ผงกาแฟสองช้อน",
    "ราคาแก้วละ 45 บาท ถูกกว่าร้านข้างนอกเยอะมาก",
    "เอ่อ จากนั้นเติมนมสดลงไป คนให้เข้ากันนะครับ",
    "ใส่น้ำแข็งเยอะๆ แล้วชิมดูว่าหวานพอหรือยัง",
    "ถ้าไม่หวานก็เติมน้ำเชื่อมได้เลย ตามชอบ",
    "โทษที เอาใหม่",
    "หนึ่ง สอง สาม แอ็คชั่น",
    "ฮ่าๆๆ",
    "กาแฟแก้วนี้หอมมากจริงๆ เลยครับ ลองทำตามดูนะ",
    "ใครชอบคลิปนี้ฝากกดติดตามด้วยนะครับ",
    "วันนี้อากาศดีมาก เราจะไปเที่ยวทะเล",
    "เราจะไปเที่ยวทะเล กับเพื่อนๆ ที่ทำงาน",
    "อันนี้คือเมล็ดกาแฟคั่วกลาง กลิ่นจะออกช็อกโกแลตหน่อยๆ",
};

// One clip: 75 lines, a third of them said again right after (about 100 sentences).
CutSentences::Loaded clipsWithEnergy(int clips, std::vector<std::optional<AudioEnergy>>& energies) {
    std::mt19937 random(41);
    CutSentences::Loaded loaded;
    for (int c = 0; c < clips; ++c) {
        RetakeTranscript t;
        t.clip = "clip-" + std::to_string(c);
        AudioEnergy energy;
        double at = 0.5;
        for (int i = 0; i < 75; ++i) {
            const std::string& line = kLines[random() % kLines.size()];
            const double length = 1.5 + static_cast<double>(random() % 30) / 10;
            t.sentences.push_back({line, at, at + length, {{line, at, at + length}}});
            at += length + 0.4 + static_cast<double>(random() % 10) / 10;
            if (random() % 3 == 0) {
                t.sentences.push_back({line, at, at + length, {{line, at, at + length}}});
                at += length + 0.8;
            }
        }
        t.duration = at + 1;
        energy.db.assign(static_cast<std::size_t>(t.duration / energy.frameSeconds) + 1, -70.0f);
        for (const RetakeTranscript::Sentence& s : t.sentences)
            for (auto f = static_cast<std::size_t>(s.start / 0.05); f < static_cast<std::size_t>(s.end / 0.05); ++f)
                energy.db[f] = -18.0f - static_cast<float>(random() % 8);
        loaded.raw.push_back(std::move(t));
        energies.push_back(std::move(energy));
    }
    return loaded;
}

} // namespace

int main() {
    std::vector<std::optional<AudioEnergy>> energies;
    CutSentences::Loaded loaded = clipsWithEnergy(20, energies);
    std::size_t sentences = 0;
    for (const RetakeTranscript& t : loaded.raw)
        sentences += t.sentences.size();

    constexpr int kRounds = 5;
    double best = 1e9;
    CutSentences::FreeCut cut;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        loaded.shaped.clear();
        for (std::size_t i = 0; i < loaded.raw.size(); ++i)
            loaded.shaped.push_back(CutSentences::shape(loaded.raw[i], energies[i]));
        cut = CutSentences::freeCut(loaded);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    std::size_t ranges = 0;
    for (const auto& [clip, list] : cut.retakes)
        ranges += list.size();
    std::printf("free cut: %zu sentences in %zu clips: %.1f ms (best of %d); %zu groups, %zu repeats, %zu ranges\n",
                sentences, loaded.raw.size(), best * 1000, kRounds, cut.findings.groups.size(), cut.repeats.size(),
                ranges);

    // A 10-minute sound file, made with ffmpeg, read into 0.05-s levels.
    const std::filesystem::path wav = std::filesystem::temp_directory_path() / "mv-bench-retakes-10min.wav";
    ProcessSpec make("/usr/bin/ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                         "aevalsrc='0.3*sin(2*PI*220*t)*gt(sin(2*PI*0.2*t),0)':s=48000:d=600",
                                         "-ac", "2", wav.string()});
    make.timeout = 300;
    ProcessRunner::Outcome made = ProcessRunner::runSync(make);
    if (!made || !made->succeeded()) {
        std::printf("energy read: could not make the sound file\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::optional<AudioEnergy> energy = AudioEnergy::read(wav);
    const double read = seconds(std::chrono::steady_clock::now() - start);
    std::filesystem::remove(wav);
    std::printf("energy read: 10-minute WAV (48 kHz stereo): %.2f s, %zu frames\n", read,
                energy ? energy->db.size() : std::size_t(0));
    return energy ? 0 : 1;
}
