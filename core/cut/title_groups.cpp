#include "cut/title_groups.h"

#include "platform/file_util.h"
#include "base/json_value.h"
#include "base/uuid.h"
#include "cut/loose_number.h"

namespace rediv {

Result<std::vector<FFmpegExport::TitleLayer>> FFmpegExport::titleGroups(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return Error::invalidInput("อ่านไฟล์กลุ่มตัวหนังสือไม่ได้: " + name);
    Result<JSONValue> parsed = parseJSON(*bytes);
    if (!parsed || !parsed->isArray())
        return Error::invalidInput("ไฟล์กลุ่มตัวหนังสือไม่ใช่รายการ: " + name);
    std::vector<TitleLayer> layers;
    for (std::size_t i = 0; i < parsed->asArray().size(); ++i) {
        const JSONValue& entry = parsed->asArray()[i];
        const std::string number = std::to_string(i + 1);
        auto under = entry.isObject() ? nonEmptyText(entry, "under") : std::nullopt;
        auto layer = under ? UUID::parse(*under) : std::nullopt;
        if (!layer)
            return Error::invalidInput("กลุ่มตัวหนังสือที่ " + number + " ไม่มีเลเยอร์ที่ถูกต้อง");
        auto list = nonEmptyText(entry, "list");
        if (!list || !isRegularFile(*list))
            return Error::invalidInput("กลุ่มตัวหนังสือที่ " + number + " ไม่มีไฟล์รายการเฟรม");
        layers.push_back({*layer, *list});
    }
    return layers;
}

} // namespace rediv
