#include "export/grade_tables.h"

namespace rediv {

namespace {

class Unavailable final : public GradeTables {
public:
    std::optional<std::string> cube(const ColorGrade&, int) const override { return std::nullopt; }
};

} // namespace

const GradeTables& unavailableGradeTables() {
    static const Unavailable tables;
    return tables;
}

} // namespace rediv
