#include "words/elevenlabs_quota.h"

#include <cmath>
#include <mutex>

#include "base/json_value.h"
#include "base/saturating.h"
#include "project/thai_dates.h"
#include "runtime/key_test.h"

namespace rediv {

namespace {

constexpr std::string_view kDefaultEndpoint = "https://api.elevenlabs.io/v1/user/subscription";
constexpr std::string_view kWebsite = "elevenlabs.io";

std::mutex gLock;
std::optional<std::string> gEndpoint;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The key may only travel to a verified HTTPS host, or in the clear to this
// machine (the tests' server).
bool isSafeDestination(std::string_view url) {
    if (startsWith(url, "https://"))
        return true;
    for (std::string_view loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                      "http://localhost/", "http://[::1]:", "http://[::1]/"}) {
        if (startsWith(url, loopback))
            return true;
    }
    return false;
}

std::int64_t wholeMember(const JSONValue& json, std::string_view key) {
    const JSONValue* value = json.find(key);
    return value && value->isNumber() ? saturatingCast<std::int64_t>(value->asNumber()) : 0;
}

std::string textMember(const JSONValue* json, std::string_view key) {
    const JSONValue* value = json ? json->find(key) : nullptr;
    return value && value->isString() ? value->asString() : std::string();
}

} // namespace

std::int64_t ElevenLabsQuota::Snapshot::remaining() const {
    std::int64_t left = 0;
    if (__builtin_sub_overflow(limit, used, &left))
        left = used < 0 ? INT64_MAX : 0;
    return std::max<std::int64_t>(left, 0);
}

double ElevenLabsQuota::Snapshot::usedFraction() const {
    if (limit <= 0)
        return 1;
    return std::min(static_cast<double>(used) / static_cast<double>(limit), 1.0);
}

bool ElevenLabsQuota::Snapshot::isExhausted() const { return limit > 0 && remaining() == 0; }

bool ElevenLabsQuota::Snapshot::isLow() const {
    return limit > 0 && static_cast<double>(remaining()) / static_cast<double>(limit) < 0.1;
}

std::string ElevenLabsQuota::Snapshot::number(std::int64_t value) {
    const std::string digits = std::to_string(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    std::string out = digits.substr(0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out += ',';
        out += digits[sign + i];
    }
    return out;
}

std::string ElevenLabsQuota::Snapshot::remainingLabel() const {
    return "เหลือ " + number(remaining()) + " / " + number(limit) + " เครดิต";
}

std::optional<std::string> ElevenLabsQuota::Snapshot::resetLabel() const {
    if (!resetAt || !std::isfinite(*resetAt))
        return std::nullopt;
    const ProjectDate date{std::chrono::seconds(saturatingCast<std::int64_t>(std::floor(*resetAt)))};
    return "รีเซ็ต " + ThaiDates::dayMonthTime(date);
}

std::string ElevenLabsQuota::Status::summary() const {
    switch (kind) {
    case Kind::ok: {
        std::optional<std::string> reset = snapshot.resetLabel();
        return snapshot.remainingLabel() + (reset ? " · " + *reset : "");
    }
    case Kind::unreachable: return "ต่อ ElevenLabs ไม่ได้ (" + detail + ")";
    case Kind::noPermission:
        return "ดูโควตาไม่ได้ — คีย์นี้ไม่มีสิทธิ์ User → Read (ยังถอดเสียงได้ปกติ) · เปิดสิทธิ์ที่ " +
               std::string(kWebsite) + " → API Keys";
    case Kind::invalidKey: return "คีย์ ElevenLabs ใช้ไม่ได้";
    case Kind::noKey: break;
    }
    return "ยังไม่มีคีย์ ElevenLabs";
}

std::string ElevenLabsQuota::endpoint() {
    std::lock_guard lock(gLock);
    return gEndpoint.value_or(std::string(kDefaultEndpoint));
}

void ElevenLabsQuota::setEndpoint(std::optional<std::string> url) {
    std::lock_guard lock(gLock);
    gEndpoint = std::move(url);
}

ElevenLabsQuota::Status ElevenLabsQuota::parse(long status, std::string_view body) {
    Result<JSONValue> json = parseJSON(body);
    const bool isObject = json && json->isObject();
    if (status == 200 && isObject) {
        Snapshot snapshot;
        snapshot.used = wholeMember(*json, "character_count");
        snapshot.limit = wholeMember(*json, "character_limit");
        if (const JSONValue* reset = json->find("next_character_count_reset_unix"); reset && reset->isNumber())
            snapshot.resetAt = reset->asNumber();
        if (const JSONValue* tier = json->find("tier"); tier && tier->isString())
            snapshot.tier = tier->asString();
        return {Status::Kind::ok, snapshot, {}};
    }
    const JSONValue* detail = isObject ? json->find("detail") : nullptr;
    if (detail && !detail->isObject())
        detail = nullptr;
    const std::string joined = textMember(detail, "status") + " " + textMember(detail, "code");
    if (joined.find("missing_permissions") != std::string::npos)
        return {Status::Kind::noPermission, {}, {}};
    if (status == 401 || status == 403)
        return {Status::Kind::invalidKey, {}, {}};
    return {Status::Kind::unreachable, {}, "HTTP " + std::to_string(status)};
}

ElevenLabsQuota::Status ElevenLabsQuota::fetch(const std::optional<std::string>& key, double timeoutSeconds) {
    if (!key || key->empty())
        return {Status::Kind::noKey, {}, {}};
    const std::string url = endpoint();
    if (!isSafeDestination(url))
        return {Status::Kind::unreachable, {}, "ปลายทางไม่ใช่ HTTPS"};
    KeyTest::Request request;
    request.url = url;
    request.headers = {{"xi-api-key", *key}};
    request.timeoutSeconds = std::max(1L, static_cast<long>(std::ceil(std::isfinite(timeoutSeconds) ? timeoutSeconds : 8)));
    const KeyTest::Answer answer = KeyTest::curlSession()->send(request);
    if (answer.failure == KeyTest::Answer::Failure::timeout)
        return {Status::Kind::unreachable, {}, "หมดเวลารอ"};
    if (answer.failure == KeyTest::Answer::Failure::network)
        return {Status::Kind::unreachable, {}, "ต่อเน็ตไม่ได้"};
    return parse(answer.status, answer.body);
}

} // namespace rediv
