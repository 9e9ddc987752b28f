#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// A paid generation an agent proposes instead of making it; the app shows it
// to the user with the price.
struct PaidProposal {
    enum class Kind { image, video, music, voice, sfx };
    static constexpr std::array<Kind, 5> allKinds{Kind::image, Kind::video, Kind::music, Kind::voice, Kind::sfx};
    static std::string_view rawValue(Kind kind);
    static std::string_view label(Kind kind);

    Kind kind = Kind::image;
    std::string prompt;
    std::optional<std::string> reason;
    std::optional<double> seconds;

    std::string id() const { return std::string(rawValue(kind)) + "|" + prompt; }
    friend bool operator==(const PaidProposal&, const PaidProposal&) = default;
};

// The proposals file an agent writes into the project folder.
namespace PaidProposals {
inline constexpr std::string_view fileName = "paid-requests.json";
inline constexpr std::size_t limit = 12;
inline constexpr std::size_t maxPromptLength = 1500;

std::filesystem::path url(const std::filesystem::path& projectDir);
// Lenient: what cannot be read gives fewer proposals, never an error.
std::vector<PaidProposal> load(const std::filesystem::path& file);
std::string promptRule(const std::filesystem::path& projectDir);
} // namespace PaidProposals

} // namespace rediv
