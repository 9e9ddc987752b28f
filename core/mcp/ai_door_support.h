#pragma once

#include <string>

namespace rediv {

// A refusal of a tool's work: its message becomes the tool's error result.
struct AIDoorRefusal {
    std::string message;

    friend bool operator==(const AIDoorRefusal&, const AIDoorRefusal&) = default;
};

} // namespace rediv
