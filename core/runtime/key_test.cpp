#include "runtime/key_test.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

#include "base/utf8_repair.h"

namespace rediv {

namespace {

constexpr std::size_t kBodyLimit = 4096;

std::string_view originOf(ProviderKey key) {
    switch (key.value()) {
    case ProviderKey::gemini: return "https://generativelanguage.googleapis.com";
    case ProviderKey::openRouter: return "https://openrouter.ai";
    case ProviderKey::xai: return "https://api.x.ai";
    case ProviderKey::openAI: return "https://api.openai.com";
    case ProviderKey::elevenLabs: return "https://api.elevenlabs.io";
    case ProviderKey::klipy: return "https://api.klipy.com";
    case ProviderKey::pexels: return "https://api.pexels.com";
    case ProviderKey::pixabay: return "https://pixabay.com";
    }
    return "";
}

struct Collected {
    std::string body;
    bool truncated = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* context) {
    auto* collected = static_cast<Collected*>(context);
    const std::size_t bytes = size * count;
    const std::size_t room = kBodyLimit - collected->body.size();
    collected->body.append(data, std::min(bytes, room));
    if (bytes > room) {
        // Enough read: stopping here ends the transfer with a write error.
        collected->truncated = true;
        return 0;
    }
    return bytes;
}

class CurlSession final : public KeyTest::Session {
public:
    explicit CurlSession(std::optional<std::string> origin) : m_origin(std::move(origin)) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    KeyTest::Answer send(const KeyTest::Request& request) override {
        KeyTest::Answer answer;
        std::string url = request.url;
        if (m_origin) {
            std::size_t scheme = url.find("://");
            std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
            url = *m_origin + (path == std::string::npos ? "/" : url.substr(path));
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            answer.failure = KeyTest::Answer::Failure::network;
            return answer;
        }
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        Collected collected;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);

        if (code == CURLE_OPERATION_TIMEDOUT) {
            answer.failure = KeyTest::Answer::Failure::timeout;
            return answer;
        }
        if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && collected.truncated)) {
            answer.failure = KeyTest::Answer::Failure::network;
            return answer;
        }
        answer.status = status;
        answer.body = std::move(collected.body);
        return answer;
    }

private:
    std::optional<std::string> m_origin;
};

std::mutex& sessionLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<KeyTest::Session>& sessionSlot() {
    static std::shared_ptr<KeyTest::Session> slot = KeyTest::curlSession();
    return slot;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace

std::string KeyTest::Outcome::message() const {
    switch (m_kind) {
    case ok: return "ใช้ได้";
    case rateLimited: return "ใช้ได้ (ตอนนี้เรียกถี่เกิน รอสักครู่)";
    case invalid: return "คีย์ไม่ถูกต้องหรือหมดอายุ";
    case scope: return "คีย์ใช้ได้ แต่ไม่มีสิทธิ์ใช้บริการนี้";
    case billing: return "ต้องเติมเครดิต / เปิดการจ่ายเงินก่อน";
    case providerDown: return "ฝั่งผู้ให้บริการขัดข้อง ลองใหม่ภายหลัง";
    case network: return "ต่อเน็ตไม่ได้";
    case timeout: return "รอนานเกินไป ลองใหม่";
    case acceptedScopeUnconfirmed:
        return "ElevenLabs รับคีย์นี้แล้ว แต่ยังยืนยันไม่ได้ว่ามีสิทธิ์ถอดเสียง/เสียงพูด (คีย์แบบจำกัดสิทธิ์ตอบ 403 ตอนเช็ค) — "
               "ลองถอดเสียงจริงเพื่อยืนยัน";
    case http: return "ตอบกลับรหัส " + std::to_string(m_status);
    }
    return {};
}

std::shared_ptr<KeyTest::Session> KeyTest::curlSession(std::optional<std::string> origin) {
    return std::make_shared<CurlSession>(std::move(origin));
}

std::shared_ptr<KeyTest::Session> KeyTest::session() {
    std::lock_guard guard(sessionLock());
    return sessionSlot();
}

void KeyTest::setSession(std::shared_ptr<Session> session) {
    std::lock_guard guard(sessionLock());
    sessionSlot() = std::move(session);
}

std::string KeyTest::percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved && c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

KeyTest::Request KeyTest::testRequest(ProviderKey key, std::string_view value) {
    Request request;
    const std::string origin(originOf(key));
    const std::string raw(value);
    switch (key.value()) {
    case ProviderKey::gemini:
        request.url = origin + "/v1beta/models";
        request.headers = {{"x-goog-api-key", raw}};
        break;
    case ProviderKey::openRouter:
        request.url = origin + "/api/v1/key";
        request.headers = {{"Authorization", "Bearer " + raw}};
        break;
    case ProviderKey::xai:
        request.url = origin + "/v1/api-key";
        request.headers = {{"Authorization", "Bearer " + raw}};
        break;
    case ProviderKey::openAI:
        request.url = origin + "/v1/models";
        request.headers = {{"Authorization", "Bearer " + raw}};
        break;
    case ProviderKey::elevenLabs:
        request.url = origin + "/v1/models";
        request.headers = {{"xi-api-key", raw}};
        break;
    case ProviderKey::klipy:
        request.url = origin + "/api/v1/" + percentEncoded(raw) + "/gifs/search?q=test&per_page=1&customer_id=do40";
        break;
    case ProviderKey::pexels:
        request.url = origin + "/v1/search?query=test&per_page=1";
        request.headers = {{"Authorization", raw}};
        break;
    case ProviderKey::pixabay:
        request.url = origin + "/api/?key=" + percentEncoded(raw) + "&q=test&per_page=3";
        break;
    }
    return request;
}

KeyTest::Outcome KeyTest::classify(long status, std::string_view body, ProviderKey key) {
    std::string lower(body);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Outcome outcome = Outcome::httpStatus(static_cast<int>(status));
    if (status >= 200 && status <= 299)
        outcome = Outcome::ok;
    else if (status == 400 || status == 401)
        outcome = Outcome::invalid;
    else if (status == 402)
        outcome = Outcome::billing;
    else if (status == 403)
        outcome = Outcome::scope;
    else if (status == 429)
        outcome = Outcome::rateLimited;
    else if (status >= 500)
        outcome = Outcome::providerDown;

    if (contains(lower, "quota"))
        outcome = Outcome::billing;
    else if (contains(lower, "missing_permission"))
        outcome = Outcome::scope;

    if (key == ProviderKey::elevenLabs && outcome == Outcome::scope)
        outcome = Outcome::acceptedScopeUnconfirmed;
    return outcome;
}

KeyTest::Outcome KeyTest::runRequest(ProviderKey key, const Request& request) {
    Answer answer = session()->send(request);
    switch (answer.failure) {
    case Answer::Failure::timeout: return Outcome::timeout;
    case Answer::Failure::network: return Outcome::network;
    case Answer::Failure::none: break;
    }
    return classify(answer.status, repairUTF8(answer.body), key);
}

KeyTest::Outcome KeyTest::run(ProviderKey key, std::string_view value) {
    // Most keys travel in a header: a line break or another control character
    // would end it and add headers of the key's own. No key holds one.
    const bool controlCharacter = std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (controlCharacter)
        return Outcome::invalid;
    return runRequest(key, testRequest(key, value));
}

} // namespace rediv
