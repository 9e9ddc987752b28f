#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "runtime/provider_key.h"
#include "base/result.h"

namespace rediv {

// One provider and model the user may pay for a kind of generation with.
struct ProviderOption {
    enum class Unit { perSecond, perImage };

    std::string id;
    std::string name;
    ProviderKey key = ProviderKey::gemini;
    double usd = 0;
    Unit unit = Unit::perImage;
    std::string note;

    // The price in baht at 33 to the dollar: "~฿0.7/ภาพ", "~฿13.2/วินาที (คลิป 4 วิ ~฿53)".
    std::string bahtLabel() const;

    friend bool operator==(const ProviderOption&, const ProviderOption&) = default;
};

// The kinds of paid generation.
class GenerationTask {
public:
    enum Value { video, image };

    constexpr GenerationTask(Value value) : m_value(value) {}
    static constexpr std::array<Value, 2> allCases{video, image};

    std::string_view rawValue() const { return m_value == video ? "video_gen" : "image"; }
    std::string_view id() const { return rawValue(); }
    std::string_view label() const;
    const std::vector<ProviderOption>& options() const;

    friend constexpr bool operator==(GenerationTask, GenerationTask) = default;

private:
    Value m_value;
};

// The user's order of preference per task, in the runtime's "config.json".
class ProviderConfigFile final {
public:
    ProviderConfigFile() = delete;

    // The Thai failure of a file that cannot be rewritten safely.
    static Error unreadable(std::string_view detail);

    static std::filesystem::path url();
    // Used instead of the runtime's file when set.
    static void setOverrideURL(std::optional<std::filesystem::path> path);

    static Result<JSONValue> readForRewrite();
    static JSONValue read();
    static std::vector<std::string> chain(GenerationTask task);
    // Puts `id` first in the task's chain (at most 12) and saves the file.
    static Result<void> choose(std::string_view id, GenerationTask task);
};

} // namespace rediv
