#pragma once

#include <optional>
#include <string>

namespace rediv {
struct ColorGrade;

// The ".cube" text of a colour grade (equal grades give equal texts); the
// colour area owns it.
class GradeTables {
public:
    virtual ~GradeTables() = default;
    virtual std::optional<std::string> cube(const ColorGrade& grade, int size) const = 0;
};

// The colour area does not write grade tables yet: every grade gives none.
const GradeTables& unavailableGradeTables();

} // namespace rediv
