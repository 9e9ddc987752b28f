#include "skills/kit_seeder.h"

#include "base/iso_date.h"

#include <unistd.h>

#include <charconv>
#include <ctime>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "base/json_value.h"
#include "platform/file_util.h"

namespace rediv {

namespace {

std::optional<std::int64_t> exactInteger(const JSONValue& value) {
    if (!value.isNumber() || !value.isInteger())
        return std::nullopt;
    return value.asInt64();
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < at + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "yyyy-MM-ddTHH:mm:ss" followed by "Z" or "+HH:MM"/"-HH:MM".
bool isISO8601(std::string_view text) {
    if (text.size() < 20 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2) || text[10] != 'T' || !digitsAt(text, 11, 2) || text[13] != ':' ||
        !digitsAt(text, 14, 2) || text[16] != ':' || !digitsAt(text, 17, 2))
        return false;
    std::string_view zone = text.substr(19);
    if (zone == "Z")
        return true;
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digitsAt(zone, 1, 2) && zone[3] == ':' &&
           digitsAt(zone, 4, 2);
}

std::optional<std::int64_t> wholeNumber(std::string_view piece) {
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> versionPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        std::string_view piece = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return pieces;
}

} // namespace

Result<SeedManifest> SeedManifest::decode(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    const JSONValue* version = json->find("version");
    const JSONValue* files = json->find("files");
    if (!json->isObject() || !version || !version->isString() || !files || !files->isObject())
        return Error::invalidInput("the manifest needs a text \"version\" and an object \"files\"");
    SeedManifest manifest;
    manifest.version = version->asString();
    if (const JSONValue* schema = json->find("schema"); schema && !schema->isNull()) {
        manifest.schema = exactInteger(*schema);
        if (!manifest.schema)
            return Error::invalidInput("\"schema\" is not an integer");
    }
    for (const auto& [path, entry] : files->asObject()) {
        const JSONValue* digest = entry.find("sha256");
        if (!digest || !digest->isString())
            return Error::invalidInput("\"" + path + "\" has no text \"sha256\"");
        SeedManifest::Entry item{digest->asString(), std::nullopt};
        if (const JSONValue* size = entry.find("size"); size && !size->isNull()) {
            item.size = exactInteger(*size);
            if (!item.size)
                return Error::invalidInput("\"" + path + "\" has a \"size\" that is not an integer");
        }
        manifest.files.emplace(path, std::move(item));
    }
    return manifest;
}

std::string SeedManifest::encode() const {
    JSONValue json = JSONValue::object();
    if (schema)
        json["schema"] = *schema;
    json["version"] = version;
    JSONValue list = JSONValue::object();
    for (const auto& [path, entry] : files) {
        JSONValue item = JSONValue::object();
        item["sha256"] = entry.sha256;
        if (entry.size)
            item["size"] = *entry.size;
        list[path] = std::move(item);
    }
    json["files"] = std::move(list);
    return writeJSON(json, {.pretty = true}).value();
}

Result<SeedState> SeedState::decode(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    const JSONValue* version = json->find("version");
    const JSONValue* seededAt = json->find("seededAt");
    const JSONValue* files = json->find("files");
    if (!version || !version->isString() || !seededAt || !seededAt->isString() || !isISO8601(seededAt->asString()) ||
        !files || !files->isObject())
        return Error::invalidInput("not a seed state");
    SeedState state{version->asString(), seededAt->asString(), {}};
    for (const auto& [path, digest] : files->asObject()) {
        if (!digest.isString())
            return Error::invalidInput("not a seed state");
        state.files.emplace(path, digest.asString());
    }
    return state;
}

std::string SeedState::encode() const {
    JSONValue json = JSONValue::object();
    json["version"] = version;
    json["seededAt"] = seededAt;
    JSONValue list = JSONValue::object();
    for (const auto& [path, digest] : files)
        list[path] = digest;
    json["files"] = std::move(list);
    return writeJSON(json, {.pretty = true}).value();
}

std::string KitSeeder::destination(std::string_view seedPath) {
    if (seedPath.starts_with("do40/"))
        return std::string(bundledKitName) + "/" + std::string(seedPath.substr(5));
    if (seedPath.starts_with("vazu-motion/"))
        return "Templates/" + std::string(seedPath);
    if (seedPath.starts_with("house/"))
        return "vazu skills/_house/" + std::string(seedPath.substr(6));
    return std::string(seedPath);
}

std::optional<std::string> KitSeeder::sha256(const std::filesystem::path& file) {
    Result<int> opened = openRegularFile(file);
    if (!opened)
        return std::nullopt;
    const int fd = *opened;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 20);
    bool failed = false;
    while (true) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        if (got < 0) {
            failed = true;
            break;
        }
        EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    if (failed)
        return std::nullopt;
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

int KitSeeder::compareVersions(std::string_view a, std::string_view b) {
    const auto left = versionPieces(a);
    const auto right = versionPieces(b);
    const std::size_t n = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::string_view x = i < left.size() ? left[i] : "0";
        std::string_view y = i < right.size() ? right[i] : "0";
        auto nx = wholeNumber(x);
        auto ny = wholeNumber(y);
        if (nx && ny) {
            if (*nx != *ny)
                return *nx < *ny ? -1 : 1;
            continue;
        }
        if (x != y)
            return x < y ? -1 : 1; // UTF-8 byte order is code point order
    }
    return 0;
}

std::string KitSeeder::timestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::tzset(); // localtime_r alone may keep a time zone read before TZ changed
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string KitSeeder::isoTimestamp(std::chrono::system_clock::time_point when) {
    return isoDateText(std::chrono::floor<std::chrono::seconds>(when));
}

} // namespace rediv
