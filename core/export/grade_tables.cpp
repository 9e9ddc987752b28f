#include "export/grade_tables.h"

#include "timeline/color_grade_lut.h"

namespace rediv {

namespace {

class LUTTables final : public GradeTables {
public:
    std::optional<std::string> cube(const ColorGrade& grade, int size) const override {
        std::string text = ColorGradeLUT::cube(grade, size);
        if (text.empty())
            return std::nullopt;
        return text;
    }
};

} // namespace

const GradeTables& defaultGradeTables() {
    static const LUTTables tables;
    return tables;
}

} // namespace rediv
