#include "editing/command_attachments.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "runtime/kit_locator.h"
#include "base/uuid.h"
#include "media/frame_grab.h"

namespace rediv::CommandAttachments {
namespace {

namespace fs = std::filesystem;

std::string lowerASCII(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension without its dot, in lower case; empty for none.
std::string extensionOf(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    return lowerASCII(extension);
}

bool isPicture(const fs::path& file) {
    const std::string extension = extensionOf(file);
    const std::vector<std::string>& known = extensions();
    return !extension.empty() && std::find(known.begin(), known.end(), extension) != known.end();
}

// A copy this store made: a lower-case UUID and ".jpg".
bool isStoredCopy(const std::string& name) {
    if (name.size() != 40 || !name.ends_with(".jpg"))
        return false;
    const std::string stem = name.substr(0, 36);
    return stem == lowerASCII(stem) && UUID::parse(stem).has_value();
}

} // namespace

const std::vector<std::string>& extensions() {
    static const std::vector<std::string> known{"png", "jpg", "jpeg", "webp", "heic", "heif", "gif", "tiff", "tif", "bmp"};
    return known;
}

std::optional<std::string> Intake::message() const {
    if (problems.empty())
        return std::nullopt;
    return fmt::format("{}", fmt::join(problems, " \u00B7 "));
}

fs::path defaultStore() {
    if (const char* override = std::getenv(std::string(overrideEnv).c_str()); override != nullptr && *override != '\0')
        return fs::path(override);
    return KitLocator::current().dataRoot / std::string(storeFolder);
}

Intake add(const std::vector<fs::path>& pictures, std::size_t existing, const fs::path& store, const Shrink& shrink) {
    std::error_code ignored;
    fs::create_directories(store, ignored);
    Intake intake;
    std::vector<std::string> leftOut;
    for (const fs::path& picture : pictures) {
        const std::string name = picture.filename().string();
        if (!isPicture(picture)) {
            intake.problems.push_back(name + ": ไม่ใช่ไฟล์รูป (ใช้ png jpg webp heic gif)");
            continue;
        }
        if (intake.added.size() + existing >= maxCount) {
            leftOut.push_back(name);
            continue;
        }
        std::error_code error;
        const std::uintmax_t size = fs::file_size(picture, error);
        if (error) {
            intake.problems.push_back(name + ": เปิดไฟล์ไม่ได้");
            continue;
        }
        if (size > maxBytes) {
            intake.problems.push_back(name + ": ไฟล์ใหญ่เกิน 25 MB");
            continue;
        }
        const fs::path destination = store / (lowerASCII(UUID::random().uuidString()) + ".jpg");
        if (shrink(picture, destination, maxSide) && fs::exists(destination, error))
            intake.added.push_back(destination);
        else
            intake.problems.push_back(name + ": อ่านรูปไม่ได้ (ไฟล์อาจเสีย)");
    }
    if (!leftOut.empty())
        intake.problems.push_back("แนบได้สูงสุด 4 รูป \u2014 ไม่ได้แนบ " + fmt::format("{}", fmt::join(leftOut, ", ")) + " (เอารูปเดิมออกก่อน)");
    return intake;
}

bool liveShrink(const fs::path& source, const fs::path& destination, std::int64_t side) {
    return FrameGrab::jpeg(source, destination, side, 0.85);
}

std::size_t cleanup(const fs::path& store, const std::set<std::string>& keeping) {
    std::error_code error;
    fs::directory_iterator it(store, error);
    if (error)
        return 0;
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Only the store's own copies go: the folder can be any folder the
        // environment names, and a user's file there is never deleted.
        if (name.starts_with('.') || keeping.contains(name) || !isStoredCopy(name))
            continue;
        doomed.push_back(entry.path());
    }
    std::size_t removed = 0;
    for (const fs::path& file : doomed) {
        std::error_code failed;
        if (fs::remove(file, failed) && !failed)
            ++removed;
    }
    return removed;
}

std::vector<fs::path> stage(const std::vector<fs::path>& pictures, const fs::path& runFolder) {
    std::vector<fs::path> copies;
    if (pictures.empty())
        return copies;
    const fs::path folder = runFolder / std::string(folderName);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    for (std::size_t i = 0; i < pictures.size() && i < maxCount; ++i) {
        std::error_code error;
        if (!fs::is_regular_file(pictures[i], error))
            continue;
        std::string extension = extensionOf(pictures[i]);
        const fs::path copy = folder / ("ref-" + std::to_string(copies.size() + 1) + "." +
                                        (extension.empty() ? std::string("jpg") : extension));
        fs::remove(copy, error);
        error.clear();
        if (fs::copy_file(pictures[i], copy, fs::copy_options::overwrite_existing, error) && !error)
            copies.push_back(copy);
    }
    return copies;
}

std::string promptBlock(const std::vector<fs::path>& pictures) {
    if (pictures.empty())
        return {};
    std::string out = "รูปตัวอย่างที่ผู้ใช้แนบมากับคำสั่งนี้ (" + std::to_string(pictures.size()) +
                      " รูป) \u2014 เปิดดูทุกรูปด้วยเครื่องมืออ่านไฟล์ (Read) ก่อนตัดสินใจ ห้ามเดาจากชื่อไฟล์:";
    for (std::size_t i = 0; i < pictures.size(); ++i)
        out += "\n" + std::to_string(i + 1) + ". \"" + pictures[i].string() + "\"";
    out += "\nรูปคือ \"แบบที่อยากได้\" (สี ฟอนต์ การจัดวาง อารมณ์ภาพ) ไม่ใช่ไฟล์ที่จะวางลงคลิป เว้นแต่คำสั่งบอกให้ใส่รูปนั้น "
           "\u00B7 ทำโมชัน/ไตเติลแบบในรูป \u2192 create_motion แล้วบรรยายสิ่งที่เห็นในรูปลงใน brief ให้ครบ "
           "(สี รูปทรง ตัวหนังสือ การจัดวาง) \u2014 แอปส่งรูปเดียวกันให้ AI ที่สร้างโมชันดูด้วย \u00B7 จัดสีตามรูป "
           "\u2192 set_color ด้วยค่าที่ประเมินจากโทนของรูป \u00B7 สิ่งที่ทำตามรูปไม่ได้ (เช่น ฟอนต์/สีของซับ) "
           "เขียนลง unsupported \u00B7 ห้ามแก้หรือลบไฟล์รูป";
    return out;
}

} // namespace rediv::CommandAttachments
