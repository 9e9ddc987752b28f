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

// The colour area's LUT writer; a size it cannot write gives none.
const GradeTables& defaultGradeTables();

} // namespace rediv
