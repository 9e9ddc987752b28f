#include "skills/zip_listing.h"
#include "base/unicode_text.h"

#include "base/rediv_format.h"
#include "base/utf8_repair.h"
#include "platform/file_util.h"
#include "platform/zip_tool.h"

namespace rediv::ZipListing {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLargestComment = 65535;

std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
    return value;
}

bool signatureAt(std::string_view bytes, std::size_t at, char third, char fourth) {
    return bytes[at] == 'P' && bytes[at + 1] == 'K' && bytes[at + 2] == third && bytes[at + 3] == fourth;
}

std::string latin1(std::string_view bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
            continue;
        }
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

std::string sizeText(std::uint64_t bytes) {
    return RedivFormat::fileSize(bytes > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(bytes));
}

std::vector<std::string> componentsKeepingEmpty(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        parts.emplace_back(path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

std::string slashed(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

bool isASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

Result<std::vector<Entry>> entries(const fs::path& zip) {
    Result<std::string> bytes = readFileBytes(zip);
    if (!bytes)
        return bytes.error();
    return entriesOfBytes(*bytes);
}

Result<std::vector<Entry>> entriesOfBytes(std::string_view bytes) {
    const Error notZip = Error::invalidInput("ไม่ใช่ไฟล์ .zip");
    const Error truncated = Error::invalidInput("ไฟล์ zip ไม่ครบ/เสีย");
    if (bytes.size() < kEndRecordSize)
        return notZip;
    const std::size_t highest = bytes.size() - kEndRecordSize;
    const std::size_t lowest = highest > kLargestComment ? highest - kLargestComment : 0;
    std::optional<std::size_t> end;
    for (std::size_t at = highest + 1; at-- > lowest;) {
        if (signatureAt(bytes, at, '\x05', '\x06')) {
            end = at;
            break;
        }
    }
    if (!end)
        return notZip;
    const std::uint32_t count = le(bytes, *end + 10, 2);
    const std::uint32_t directorySize = le(bytes, *end + 12, 4);
    const std::uint32_t directoryOffset = le(bytes, *end + 16, 4);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return Error::invalidInput("zip ใหญ่เกินกว่าที่รองรับ (zip64)");
    std::vector<Entry> list;
    std::uint64_t p = directoryOffset;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (p + kCentralHeaderSize > bytes.size() || !signatureAt(bytes, static_cast<std::size_t>(p), '\x01', '\x02'))
            return truncated;
        const auto at = static_cast<std::size_t>(p);
        const auto host = static_cast<unsigned char>(bytes[at + 5]);
        const std::uint32_t flags = le(bytes, at + 8, 2);
        const std::uint32_t size = le(bytes, at + 24, 4);
        const std::uint32_t n = le(bytes, at + 28, 2);
        const std::uint32_t m = le(bytes, at + 30, 2);
        const std::uint32_t k = le(bytes, at + 32, 2);
        const std::uint32_t external = le(bytes, at + 38, 4);
        if (p + kCentralHeaderSize + n > bytes.size())
            return truncated;
        std::string_view raw = bytes.substr(at + kCentralHeaderSize, n);
        Entry entry;
        if (isValidUTF8(raw))
            entry.name = std::string(raw);
        else if ((flags & 0x0800) == 0)
            entry.name = latin1(raw);
        const std::uint32_t type = (external >> 16) & 0xF000;
        entry.isSymlink = host == 3 && type == 0xA000;
        entry.isDirectory = entry.name.ends_with('/') || (host == 3 && type == 0x4000);
        entry.uncompressedSize = size;
        entry.isSpecial = host == 3 && (type == 0x1000 || type == 0x2000 || type == 0x6000 || type == 0xC000);
        list.push_back(std::move(entry));
        p += kCentralHeaderSize + n + m + k;
    }
    return list;
}

std::optional<std::string> refusal(const std::vector<Entry>& entries, std::uint64_t maxBytes, HostPlatform platform) {
    std::vector<std::string> links;
    std::uint64_t total = 0;
    for (const Entry& entry : entries) {
        const std::string path = slashed(entry.name);
        bool outside = path.starts_with('/') || (path.size() >= 2 && isASCIILetter(path[0]) && path[1] == ':') ||
                       (platform == HostPlatform::windows && path.find(':') != std::string::npos) ||
                       path.find('\0') != std::string::npos;
        for (const std::string& part : componentsKeepingEmpty(path))
            outside = outside || part == "..";
        if (outside)
            return "zip มีไฟล์ที่ชี้ออกนอกโฟลเดอร์ (" + entry.name + ") — ไม่แตกไฟล์ (zip-slip)";
        if (entry.isSymlink)
            links.push_back(path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
        total = total > UINT64_MAX - entry.uncompressedSize ? UINT64_MAX : total + entry.uncompressedSize;
    }
    if (total > maxBytes)
        return "zip แตกออกมาแล้วใหญ่ " + sizeText(total) + " เกินขีดจำกัด " + sizeText(maxBytes);
    for (const std::string& link : links)
        for (const Entry& entry : entries)
            if (slashed(entry.name).starts_with(link + "/"))
                return "zip มีลิงก์ " + link + " ที่มีไฟล์อื่นเขียนผ่าน — ไม่แตกไฟล์ (zip-slip)";
    return std::nullopt;
}

Result<void> extract(const fs::path& zip, const fs::path& folder, const std::vector<Entry>& judged,
                     std::uint64_t maxBytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Error::io("create " + folder.string() + ": " + ec.message());
    ZipTool::Command command = ZipTool::extract(zip, folder);
    command.judged.emplace();
    for (const Entry& entry : judged)
        command.judged->push_back({entry.name, entry.uncompressedSize, entry.isSpecial});
    command.maxBytes = maxBytes;
    ZipTool::RunResult result = ZipTool::run(command);
    if (result.status != 0)
        return Error::toolFailed("แตก zip ไม่สำเร็จ: " + std::string(UnicodeText::trimmed(result.output)));
    return {};
}

} // namespace rediv::ZipListing
