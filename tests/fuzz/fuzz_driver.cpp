// A stand-in for libFuzzer's main where the compiler has none (g++): runs the
// target on every file given (files or folders of seeds), then on a fixed
// number of seeded mutations of them. REDIV_FUZZ_RUNS sets the number
// (default 2000); the seed of the mutations is fixed, so a run repeats.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// Bytes that JSON readers care about, so mutations reach past the parser.
constexpr char kTokens[] = "{}[]:,\"0-.eE1 \\ntfu";

Bytes mutate(const Bytes& base, const Bytes& other, std::mt19937_64& random) {
    Bytes out = base;
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = out.empty() ? 0 : random() % (out.size() + 1);
        switch (random() % 5) {
        case 0:
            if (at < out.size())
                out[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1:
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at),
                       static_cast<std::uint8_t>(kTokens[random() % (sizeof(kTokens) - 1)]));
            break;
        case 2:
            if (at < out.size())
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
                          out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), at + 1 + random() % 16)));
            break;
        case 3:
            if (!other.empty()) {
                const std::size_t from = random() % other.size();
                const std::size_t length = std::min<std::size_t>(other.size() - from, 1 + random() % 64);
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                           other.begin() + static_cast<std::ptrdiff_t>(from + length));
            }
            break;
        default:
            if (at < out.size())
                out[at] = static_cast<std::uint8_t>(random());
            break;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file())
                    seeds.push_back(readFile(entry.path()));
            }
        } else {
            seeds.push_back(readFile(path));
        }
    }
    if (seeds.empty())
        seeds.push_back({});
    for (const Bytes& seed : seeds)
        run(seed);
    const char* runsText = std::getenv("REDIV_FUZZ_RUNS");
    const long runs = runsText != nullptr ? std::strtol(runsText, nullptr, 10) : 2000;
    std::mt19937_64 random(0x5EED);
    for (long i = 0; i < runs; ++i) {
        const Bytes& base = seeds[random() % seeds.size()];
        const Bytes& other = seeds[random() % seeds.size()];
        run(mutate(base, other, random));
    }
    std::printf("%zu seeds, %ld mutations\n", seeds.size(), runs);
    return 0;
}
