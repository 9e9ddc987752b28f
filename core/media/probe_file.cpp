#include "media/probe_file.h"

#include <string>

#include "base/uuid.h"

namespace rediv {

ProbeFile::ProbeFile(std::string_view kind, std::string_view extension) {
    std::error_code error;
    m_path = std::filesystem::temp_directory_path(error) /
             ("mv-" + std::string(kind) + "-" + UUID::random().uuidString() + std::string(extension));
}

ProbeFile::~ProbeFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

} // namespace rediv
