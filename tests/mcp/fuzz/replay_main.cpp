// The fuzz target's main where the compiler has no libFuzzer (g++): runs the
// target on every seed file given, then on a fixed number of seeded mutations
// of them (REDIV_FUZZ_RUNS, default 2000). The seed is fixed, so a run repeats.
#include <cstddef>
#include <cstdint>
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

void run(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// Bytes that JSON readers care about, so mutations reach past the parser.
constexpr char kTokens[] = "{}[]:,\"0-.eE1 \\ntfu";

Bytes mutate(Bytes bytes, std::mt19937_64& random) {
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        switch (random() % 3) {
        case 0:
            if (at < bytes.size())
                bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<std::uint8_t>(kTokens[random() % (sizeof kTokens - 1)]));
            break;
        default:
            if (at < bytes.size())
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                files.push_back(entry.path());
        } else {
            files.push_back(argv[i]);
        }
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            run(seeds.back());
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    const char* runs = std::getenv("REDIV_FUZZ_RUNS");
    const long count = runs ? std::strtol(runs, nullptr, 10) : 2000;
    std::mt19937_64 random(0x5eed);
    for (long i = 0; i < count; ++i)
        run(mutate(seeds[static_cast<std::size_t>(random() % seeds.size())], random));
    return 0;
}
