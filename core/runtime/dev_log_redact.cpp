// The redaction rules of the developer log: every secret-shaped value gives
// way to "[REDACTED]". Patterns run in byte mode (no UTF check) with the JIT,
// so lines of any size and any encoding pass in linear time.
#define PCRE2_CODE_UNIT_WIDTH 8

#include <array>
#include <memory>
#include <pcre2.h>
#include <string>
#include <vector>

#include "runtime/dev_log.h"

namespace rediv::DevLog {

namespace {

// What may follow a name before its value: an optional backslash and quote,
// then ":" or "=" with optional blanks, then an optional backslash and quote.
constexpr std::string_view kSeparator = R"((\\?"?\s*[:=]\s*\\?"?))";
constexpr std::string_view kValue = R"([^\s"'\\,;&]+)";
// The value ends where a value character stops.
constexpr std::string_view kValueEnd = R"((?:[\s"'\\,;&]|$))";
constexpr std::string_view kNotRedacted = R"((?!\[REDACTED\](?:[\s"'\\,;&]|$)))";

struct Rule {
    std::string pattern;
    bool caseless;
    std::string replacement;
};

std::vector<Rule> ruleTable() {
    const std::string sep(kSeparator), value(kValue), end(kValueEnd), notRedacted(kNotRedacted);
    return {
        {R"(\b([A-Za-z0-9_]{0,40}(?:API_?KEY|_TOKEN|_SECRET)[A-Za-z0-9_]{0,20}))" + sep + "(?!null" + end + ")" +
             notRedacted + value,
         false, "$1$2[REDACTED]"},
        {R"(\b([A-Za-z0-9_-]{0,40}(?:token|api_?key|secret|password|passwd)[A-Za-z0-9_-]{0,20}))" + sep +
             R"((?![0-9.]+\b)(?!(?:null|true|false))" + end + R"()(?![{\[]))" + value,
         true, "$1$2[REDACTED]"},
        {R"(((?:xi|x-goog|x)-api-key)" + sep + ")" + notRedacted + value, true, "$1[REDACTED]"},
        {R"((bearer\s+)(?!\[REDACTED\])[A-Za-z0-9._~+/=-]{12,})", true, "$1[REDACTED]"},
        {R"(sk-or-v1-[A-Za-z0-9_-]{12,})", false, "sk-or-v1-[REDACTED]"},
        {R"(sk-(?!or-v1-)[A-Za-z0-9_-]{16,})", false, "sk-[REDACTED]"},
        {R"(sk_[A-Za-z0-9]{16,})", false, "sk_[REDACTED]"},
        {R"(AIza[A-Za-z0-9_-]{30,})", false, "AIza[REDACTED]"},
        {R"(xai-[A-Za-z0-9]{16,})", false, "xai-[REDACTED]"},
        {R"(eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,})", false, "eyJ[REDACTED]"},
        {R"(\brt_[A-Za-z0-9._-]{16,})", false, "rt_[REDACTED]"},
        {R"(\bsess-[A-Za-z0-9_-]{16,})", false, "sess-[REDACTED]"},
    };
}

constexpr std::array<std::string_view, 19> kTriggers = {
    "sk-", "sk_", "AIza", "xai-", "eyJ", "rt_", "sess-", "KEY", "key", "Key",
    "TOKEN", "oken", "SECRET", "ecret", "ASSWORD", "assword", "ASSWD", "asswd", "earer"};

struct Compiled {
    pcre2_code* code;
    std::string replacement;
};

// Built once; a rule that fails to compile is left out.
const std::vector<Compiled>& redactions() {
    static const std::vector<Compiled>* compiled = [] {
        auto* list = new std::vector<Compiled>();
        for (const Rule& rule : ruleTable()) {
            int error = 0;
            PCRE2_SIZE offset = 0;
            pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rule.pattern.data()), rule.pattern.size(),
                                             rule.caseless ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
            if (!code)
                continue;
            pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
            list->push_back({code, rule.replacement});
        }
        return list;
    }();
    return *compiled;
}

std::string substituteAll(const Compiled& rule, const std::string& text) {
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(rule.code, nullptr);
    std::string out(text.size() + 64, '\0');
    PCRE2_SIZE length = out.size();
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    auto substitute = [&] {
        return pcre2_substitute(rule.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, options, match,
                                nullptr, reinterpret_cast<PCRE2_SPTR>(rule.replacement.data()),
                                rule.replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    };
    int rc = substitute();
    if (rc == PCRE2_ERROR_NOMEMORY) {
        out.assign(length, '\0');
        rc = substitute();
    }
    pcre2_match_data_free(match);
    if (rc < 0)
        return text; // a failed match changes nothing
    out.resize(length);
    return out;
}

} // namespace

std::string redact(std::string_view text) {
    bool triggered = false;
    for (std::string_view trigger : kTriggers)
        if (text.find(trigger) != std::string_view::npos) {
            triggered = true;
            break;
        }
    if (!triggered)
        return std::string(text);
    std::string result(text);
    for (const Compiled& rule : redactions())
        result = substituteAll(rule, result);
    return result;
}

} // namespace rediv::DevLog
