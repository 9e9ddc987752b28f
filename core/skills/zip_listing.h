#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/host_platform.h"

namespace rediv {

// The core's own reader of zip listings and the gate in front of unpacking.
// Every archive a user brings in goes through three steps, in this order:
// `entries`, `refusal` with the caller's byte limit, and only without a
// refusal `extract` into a folder the caller has just made.
namespace ZipListing {

struct Entry {
    std::string name; // as stored in the central directory, not normalised
    bool isSymlink = false;
    bool isDirectory = false;
    std::uint64_t uncompressedSize = 0;
    // Made on Unix as a device, FIFO or socket: never unpacked.
    bool isSpecial = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The members in central-directory order. Fails with "ไม่ใช่ไฟล์ .zip",
// "zip ใหญ่เกินกว่าที่รองรับ (zip64)" or "ไฟล์ zip ไม่ครบ/เสีย", or the read error.
Result<std::vector<Entry>> entries(const std::filesystem::path& zip);
Result<std::vector<Entry>> entriesOfBytes(std::string_view bytes);

// Why the archive may not be unpacked (one Thai sentence), or nothing.
std::optional<std::string> refusal(const std::vector<Entry>& entries, std::uint64_t maxBytes,
                                   HostPlatform platform = HostPlatforms::current());

// Unpacks the judged members below `folder`; the unpacker refuses any member
// the listing did not show, and writes no more than each member declares and
// `maxBytes` in all. Fails with "แตก zip ไม่สำเร็จ: …".
Result<void> extract(const std::filesystem::path& zip, const std::filesystem::path& folder,
                     const std::vector<Entry>& judged, std::uint64_t maxBytes);

} // namespace ZipListing
} // namespace rediv
