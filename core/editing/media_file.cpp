#include "editing/media_file.h"

#include <filesystem>
#include <system_error>

#include "base/text_case.h"
#include "platform/home_directory.h"
#include "runtime/process_runner.h"

namespace rediv::EditOpApplier {

const std::set<std::string>& stillExtensions() {
    static const std::set<std::string> extensions{"png", "jpg", "jpeg", "webp", "gif"};
    return extensions;
}

std::variant<URL, MediaFileError> mediaFile(std::string_view path, const std::set<std::string>& allowed) {
    std::string expanded(path);
    if (expanded.starts_with("~"))
        expanded = homeDirectory().string() + expanded.substr(1);
    if (!ProcessRunner::isAbsolutePath(expanded, true))
        return MediaFileError{"path ต้องเป็น path เต็มของไฟล์บนเครื่องนี้ (" + std::string(path) + ")"};
    const URL url = URL::fileURL(expanded);
    if (!allowed.contains(lowercased(url.pathExtension()))) {
        std::string list;
        for (const std::string& extension : allowed)
            list += (list.empty() ? "" : " ") + extension;
        return MediaFileError{"ไฟล์ \"" + url.lastPathComponent() + "\" ไม่ใช่ชนิดที่ใช้ได้ (รับ " + list + ")"};
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(url.path(), error);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return MediaFileError{"ไม่พบไฟล์ \"" + url.lastPathComponent() + "\""};
    return url;
}

} // namespace rediv::EditOpApplier
