#include "kit/kit_pack.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <openssl/rand.h>

#include "base/json_value.h"
#include "kit/kit_paths.h"
#include "platform/file_util.h"

namespace rediv::KitPack {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kIdentityStart = 5;
constexpr std::size_t kIdentityLength = 32;
constexpr std::size_t kIndexLengthStart = 37;
constexpr std::size_t kIndexStart = 41;

constexpr const char* kReinstall = " — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";

Error fail(Failure::Kind kind, std::string payload = {}) { return Failure{kind, std::move(payload)}.error(); }

std::uint32_t readUInt32LE(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// A stored offset or length: an exact integer of the JSON, never a fraction
// or a rounded large number.
std::optional<std::int64_t> exactInteger(const JSONValue* value) {
    if (!value || !value->isNumber() || !value->isInteger())
        return std::nullopt;
    return value->asInt64();
}

std::optional<std::vector<Entry>> decodeIndex(std::string_view text, std::string& version) {
    Result<JSONValue> parsed = parseJSON(text);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const JSONValue* versionValue = parsed->find("version");
    const JSONValue* entriesValue = parsed->find("entries");
    if (!versionValue || !versionValue->isString() || !entriesValue || !entriesValue->isArray())
        return std::nullopt;
    std::vector<Entry> entries;
    for (const JSONValue& item : entriesValue->asArray()) {
        const JSONValue* path = item.find("path");
        auto offset = exactInteger(item.find("offset"));
        auto length = exactInteger(item.find("length"));
        if (!path || !path->isString() || !offset || !length)
            return std::nullopt;
        entries.push_back({path->asString(), *offset, *length});
    }
    version = versionValue->asString();
    return entries;
}

bool skippedByGathering(const std::string& relative) {
    const std::vector<std::string> parts = relativeComponents(relative);
    if (std::find(parts.begin(), parts.end(), "__pycache__") != parts.end())
        return true;
    return relative.ends_with(".pyc") || (!parts.empty() && parts.back() == ".DS_Store");
}

} // namespace

std::string Failure::description() const {
    switch (kind) {
    case Kind::damaged:
        return "ไฟล์ข้อมูลในแอปเสียหาย (" + payload + ")" + kReinstall;
    case Kind::missing:
        return "ไม่พบ " + payload + " ในไฟล์ข้อมูลของแอป";
    case Kind::unsupportedFormat:
    case Kind::notAPack:
        break;
    }
    return std::string("ไฟล์ข้อมูลในแอปไม่ใช่รุ่นที่แอปนี้อ่านได้") + kReinstall;
}

Error Failure::error() const {
    return {kind == Kind::missing ? ErrorCode::NotFound : ErrorCode::InvalidInput, description(), 0};
}

Result<Reader> Reader::open(std::string data) {
    if (data.size() < kIndexStart + 1 || std::string_view(data).substr(0, 4) != magic)
        return fail(Failure::Kind::notAPack);
    const auto formatByte = static_cast<std::uint8_t>(data[4]);
    if (formatByte != format)
        return fail(Failure::Kind::unsupportedFormat);
    const std::uint64_t indexLength = readUInt32LE(data, kIndexLengthStart);
    if (data.size() < kIndexStart + indexLength)
        return fail(Failure::Kind::damaged, "index");
    Reader reader;
    auto entries = decodeIndex(std::string_view(data).substr(kIndexStart, indexLength), reader.m_version);
    if (!entries)
        return fail(Failure::Kind::damaged, "index");
    reader.m_blobsStart = kIndexStart + indexLength;
    for (Entry& entry : *entries)
        reader.m_entries.try_emplace(entry.path, entry); // the first listing wins
    for (std::size_t i = 0; i < 8; ++i)
        reader.m_packID += fmt::format("{:02x}", static_cast<unsigned char>(data[kIdentityStart + i]));
    reader.m_data = std::move(data);
    return reader;
}

Result<Reader> Reader::open(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, std::size_t{2} << 30);
    if (!bytes)
        return bytes.error();
    return open(std::move(*bytes));
}

std::vector<std::string> Reader::paths() const {
    std::vector<std::string> all;
    all.reserve(m_entries.size());
    for (const auto& [path, entry] : m_entries)
        all.push_back(path);
    return all;
}

bool Reader::contains(std::string_view path) const { return m_entries.find(path) != m_entries.end(); }

Result<std::string> Reader::data(std::string_view path) const {
    auto found = m_entries.find(path);
    if (found == m_entries.end())
        return fail(Failure::Kind::missing, std::string(path));
    const Entry& entry = found->second;
    const auto blobs = static_cast<std::uint64_t>(m_blobsStart);
    const auto size = static_cast<std::uint64_t>(m_data.size());
    if (entry.offset < 0 || entry.length < 0)
        return fail(Failure::Kind::damaged, entry.path);
    const auto offset = static_cast<std::uint64_t>(entry.offset);
    const auto length = static_cast<std::uint64_t>(entry.length);
    // Both are below 2^63, so the sums cannot wrap; each is checked against the size.
    if (offset > size - blobs || length > size - blobs - offset)
        return fail(Failure::Kind::damaged, entry.path);
    return m_data.substr(blobs + offset, length);
}

Result<std::string> build(std::vector<Item> items, std::string_view version) {
    std::array<unsigned char, kIdentityLength> identity{};
    if (RAND_bytes(identity.data(), static_cast<int>(identity.size())) != 1)
        return Error::internal("no random bytes for the pack identity");
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.first < b.first; });
    std::string blobs;
    JSONValue entries = JSONValue::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && items[i].first == items[i - 1].first)
            return fail(Failure::Kind::damaged, "duplicate " + items[i].first);
        JSONValue entry = JSONValue::object();
        entry["path"] = items[i].first;
        entry["offset"] = static_cast<std::int64_t>(blobs.size());
        entry["length"] = static_cast<std::int64_t>(items[i].second.size());
        entries.push(std::move(entry));
        blobs += items[i].second;
    }
    JSONValue index = JSONValue::object();
    index["version"] = std::string(version);
    index["entries"] = std::move(entries);
    Result<std::string> indexText = writeJSON(index);
    if (!indexText)
        return indexText.error();
    if (indexText->size() > 0xFFFFFFFFu)
        return Error::invalidInput("the pack index reaches 4 GiB");
    std::string pack(magic);
    pack += static_cast<char>(format);
    pack.append(reinterpret_cast<const char*>(identity.data()), identity.size());
    const auto length = static_cast<std::uint32_t>(indexText->size());
    for (int i = 0; i < 4; ++i)
        pack += static_cast<char>((length >> (8 * i)) & 0xFF);
    pack += *indexText;
    pack += blobs;
    return pack;
}

Result<std::vector<Item>> files(const fs::path& folder, std::string_view prefix) {
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec)
        return std::vector<Item>{};
    const std::string basePrefix = base.string() + "/";
    std::vector<Item> items;
    std::optional<Error> failure;
    Result<void> walked = walkTree(base, [&](const fs::directory_entry& item) {
        if (failure)
            return;
        std::error_code itemError;
        const fs::path resolved = fs::canonical(item.path(), itemError);
        if (itemError || !resolved.string().starts_with(basePrefix))
            return; // a link leading out of the folder is never packed
        if (!fs::is_regular_file(resolved, itemError) || itemError)
            return;
        const std::string relative = resolved.string().substr(basePrefix.size());
        if (skippedByGathering(relative))
            return;
        Result<std::string> bytes = readFileBytes(resolved, std::size_t{2} << 30);
        if (!bytes) {
            failure = bytes.error();
            return;
        }
        items.emplace_back(prefix.empty() ? relative : std::string(prefix) + "/" + relative, std::move(*bytes));
    });
    if (failure)
        return *failure;
    if (!walked)
        return std::vector<Item>{};
    return items;
}

} // namespace rediv::KitPack
