#include "agents/command_guard.h"

#include <algorithm>
#include <array>

#include "base/text_case.h"
#include "runtime/text_pattern.h"

namespace rediv {

namespace {

using Table = std::vector<std::string_view>;

const Table kHideMarkers = {"-encodedcommand", "-enc ", "-ec ", "frombase64string", "[convert]::"};
const Table kHideNames = {"invoke-expression", "iex"};
const Table kTableA = {"rm",          "rmdir",  "rd",    "del",         "erase",     "unlink",        "shred",
                       "srm",         "trash",  "mv",    "move",        "ren",       "rename",        "remove-item",
                       "ri",          "move-item", "mi", "rename-item", "rni",       "clear-content", "clc",
                       "clear-recyclebin", "format", "diskpart", "cipher", "sudo",   "runas",         "takeown",
                       "icacls",      "attrib", "git push", "git reset --hard", "git clean"};
const Table kTableB = {"os.remove",  "os.unlink",  "os.rmdir", "os.removedirs", "shutil.rmtree", "shutil.move",
                       "os.rename",  "os.replace", ".unlink(", ".rmdir(",       "rmtree",        "unlinksync",
                       "rmsync",     "rmdirsync",  "fs.rm(",   "fs.unlink(",    "renamesync",    "fs.rename("};
const Table kTableC = {"cmdkey", "vaultcmd", "get-storedcredential", "credread", "credentialmanager",
                       "security find-", "security dump-", "dpapi", "protecteddata"};
const Table kTableD = {"curl", "wget", "invoke-webrequest", "iwr", "invoke-restmethod", "irm", "start-bitstransfer",
                       "bitsadmin", "certutil", "test-netconnection", "ftp", "tftp", "scp", "sftp", "ssh", "nc",
                       "ncat", "telnet", "pip", "pip3", "npx", "npm"};
const Table kTableE = {"urllib",   "http.client",    "httpx",          "aiohttp",     "requests.", "import requests",
                       "socket",   "fetch(",         "xmlhttprequest", "net.webclient", "httpclient", "net.sockets",
                       "require('http", "require(\"http", "from 'http", "node:http", "node:net"};
const Table kTableF = {"set-content", "sc",    "add-content", "ac",   "out-file",   "copy-item",      "cpi",
                       "cp",          "copy",  "xcopy",       "robocopy", "new-item", "ni",           "mkdir",
                       "md",          "tee",   "tee-object",  "touch", "export-csv", "expand-archive", "compress-archive",
                       "tar",         "unzip", "7z"};

constexpr std::string_view kDelimiters = " \t\r\n;|&(){}\"'`,=<>";

struct Low {
    std::string text;
    std::set<std::string> words;
};

bool wordMatch(const Low& low, std::string_view entry) {
    if (entry.find(' ') != std::string_view::npos)
        return low.text.find(entry) != std::string::npos;
    return low.words.count(std::string(entry)) > 0;
}

bool callMatch(const Low& low, std::string_view entry) {
    if (wordMatch(low, entry))
        return true;
    return entry.find(' ') == std::string_view::npos && low.text.find(std::string(entry) + "(") != std::string::npos;
}

bool substringMatch(const Low& low, std::string_view entry) { return low.text.find(entry) != std::string::npos; }

template <typename Test> std::optional<std::string_view> firstOf(const Table& table, const Low& low, Test test) {
    for (std::string_view entry : table)
        if (test(low, entry))
            return entry;
    return std::nullopt;
}

std::string trimmed(std::string_view text, std::string_view chars) {
    const std::size_t begin = text.find_first_not_of(chars);
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(chars);
    return std::string(text.substr(begin, end - begin + 1));
}

// Characters after an allowed beginning: plain arguments only, so a prefix
// cannot smuggle a subshell, a redirect or a second command behind it.
bool plainArguments(std::string_view rest) {
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::string_view(" _.,:/\\=+@-").find(c) != std::string_view::npos;
    });
}

bool allowedEarly(std::string_view command, const CommandGuardConfig& config) {
    const std::string t = trimmed(command, " \t\r\n\v\f");
    if (std::find(config.allowExact.begin(), config.allowExact.end(), t) != config.allowExact.end())
        return true;
    if (t.find_first_of(";&|><`\n$") != std::string::npos)
        return false;
    for (const std::string& prefix : config.allowPrefixes) {
        if (prefix.empty())
            continue;
        if (t == prefix)
            return true;
        if (t.size() > prefix.size() && t.starts_with(prefix) && t[prefix.size()] == ' ' &&
            plainArguments(std::string_view(t).substr(prefix.size() + 1)))
            return true;
    }
    return false;
}

std::string pathKey(std::string_view path) {
    std::string key(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    key = lowercased(key);
    static const TextPattern posixDrive(R"(^\\[a-z](\\|$))");
    if (posixDrive.search(key))
        key = std::string(1, key[1]) + ":" + (key.size() == 2 ? std::string("\\") : key.substr(2));
    while (key.size() >= 4 && key.back() == '\\')
        key.pop_back();
    return key;
}

std::optional<std::string> screen(std::string_view command, const CommandGuardConfig& config) {
    Low low{lowercased(command), {}};
    low.words = CommandGuard::tokens(low.text);

    for (std::string_view marker : kHideMarkers)
        if (substringMatch(low, marker))
            return trimmed(marker, " ") + " hides what runs";
    if (auto entry = firstOf(kHideNames, low, wordMatch))
        return std::string(*entry) + " hides what runs";
    if (auto entry = firstOf(kTableA, low, wordMatch))
        return std::string(*entry) + " deletes or moves files (ask the user to do it in the app)";
    if (auto entry = firstOf(kTableB, low, substringMatch))
        return std::string(*entry) + " deletes or moves files";

    static const TextPattern envFile(R"((^|[\s"'\\/=:])\.env($|[\s"'.;|&)]))");
    const std::string keyFileMessage = "a key file or the app's private folder is off limits";
    if (envFile.search(low.text))
        return keyFileMessage;
    std::string slashed = low.text;
    std::replace(slashed.begin(), slashed.end(), '/', '\\');
    for (const std::string& secret : config.secret) {
        std::string entry = lowercased(secret);
        std::replace(entry.begin(), entry.end(), '/', '\\');
        if (!entry.empty() && slashed.find(entry) != std::string::npos)
            return keyFileMessage;
    }

    if (auto entry = firstOf(kTableC, low, callMatch))
        return std::string(*entry) + ": the credential store is off limits";
    for (const std::string& host : config.hosts) {
        std::string bare = host;
        for (std::size_t at; (at = bare.find("*.")) != std::string::npos;)
            bare.erase(at, 2);
        if (!bare.empty() && low.text.find(lowercased(bare)) != std::string::npos)
            return bare + " is a paid service: only the app may call it, after the user confirms";
    }
    const std::string network = ": no network from commands (free assets come through the app's own tools)";
    if (auto entry = firstOf(kTableD, low, wordMatch))
        return std::string(*entry) + network;
    if (auto entry = firstOf(kTableE, low, substringMatch))
        return std::string(*entry) + network;

    const bool writes = low.text.find('>') != std::string::npos || firstOf(kTableF, low, wordMatch).has_value();
    if (!writes)
        return std::nullopt;
    for (const std::string& path : CommandGuard::paths(command))
        if (!CommandGuard::inside(path, config.write))
            return "writes while naming " + path + ", outside the folders this job may write";
    return std::nullopt;
}

Result<std::vector<std::string>> stringList(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr)
        return std::vector<std::string>{};
    if (!value->isArray())
        return Error::invalidInput(std::string(key) + " is not a list");
    std::vector<std::string> list;
    for (const JSONValue& element : value->asArray()) {
        if (!element.isString())
            return Error::invalidInput(std::string(key) + " holds a value that is not text");
        list.push_back(element.asString());
    }
    return list;
}

JSONValue arrayOf(const std::vector<std::string>& list) {
    JSONValue::Array array;
    for (const std::string& text : list)
        array.emplace_back(text);
    return array;
}

} // namespace

Result<CommandGuardConfig> CommandGuardConfig::fromJSON(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    if (!json->isObject())
        return Error::invalidInput("the command guard configuration is not an object");
    CommandGuardConfig config;
    const std::array<std::pair<std::string_view, std::vector<std::string>*>, 5> fields = {{
        {"write", &config.write},
        {"secret", &config.secret},
        {"hosts", &config.hosts},
        {"allowPrefixes", &config.allowPrefixes},
        {"allowExact", &config.allowExact},
    }};
    for (const auto& [key, target] : fields) {
        Result<std::vector<std::string>> list = stringList(*json, key);
        if (!list)
            return list.error();
        *target = std::move(*list);
    }
    return config;
}

JSONValue CommandGuardConfig::toJSON() const {
    JSONValue::Object object;
    object.insert_or_assign("write", arrayOf(write));
    object.insert_or_assign("secret", arrayOf(secret));
    object.insert_or_assign("hosts", arrayOf(hosts));
    object.insert_or_assign("allowPrefixes", arrayOf(allowPrefixes));
    object.insert_or_assign("allowExact", arrayOf(allowExact));
    return object;
}

namespace CommandGuard {

std::set<std::string> tokens(std::string_view text) {
    std::set<std::string> words;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find_first_of(kDelimiters, at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(at, end - at);
        at = end + 1;
        if (piece.empty())
            continue;
        words.emplace(piece);
        std::string_view segment = piece;
        const std::size_t last = piece.find_last_of("/\\");
        if (last != std::string_view::npos) {
            std::string_view trimmedEnd = piece;
            while (!trimmedEnd.empty() && (trimmedEnd.back() == '/' || trimmedEnd.back() == '\\'))
                trimmedEnd.remove_suffix(1);
            const std::size_t cut = trimmedEnd.find_last_of("/\\");
            segment = trimmedEnd.empty() ? piece : trimmedEnd.substr(cut == std::string_view::npos ? 0 : cut + 1);
        }
        std::string word(segment);
        if (word.ends_with(".exe"))
            word.resize(word.size() - 4);
        if (!word.empty())
            words.insert(std::move(word));
    }
    return words;
}

std::vector<std::string> paths(std::string_view command) {
    static const std::array<std::string_view, 8> sources = {
        R"([A-Za-z]:[\\/][^\s"'|;&<>,]*)",
        R"((^|[\s"'=])/[A-Za-z0-9._-]+(/[^\s"'|;&<>,]*)?)",
        R"((^|[\s"'=])~[\\/]?[^\s"'|;&<>,]*)",
        R"(%[A-Za-z_][A-Za-z0-9_]*%)",
        R"(\$env:[A-Za-z_][A-Za-z0-9_]*)",
        R"(\$home\b)",
        R"(\\\\[^\s"'|;&<>,]+)",
        R"((^|[\s"'\\/])\.\.([\\/]|$|[\s"']))",
    };
    std::vector<std::string> found;
    for (std::string_view source : sources) {
        const TextPattern pattern(source, TextPattern::caseless);
        for (const TextPattern::Match& match : pattern.all(command))
            found.push_back(trimmed(match.text(command), " \t\"'="));
    }
    return found;
}

bool inside(std::string_view path, const std::vector<std::string>& folders) {
    static const TextPattern drivePath(R"(^[a-z]:\\)");
    const std::string key = pathKey(path);
    if (!drivePath.search(key) || key.find("\\..") != std::string::npos)
        return false;
    for (const std::string& folder : folders) {
        const std::string folderKey = pathKey(folder);
        if (folderKey.empty())
            continue;
        if (key == folderKey)
            return true;
        const std::string prefix = folderKey.ends_with('\\') ? folderKey : folderKey + "\\";
        if (key.starts_with(prefix))
            return true;
    }
    return false;
}

std::optional<std::string> refusal(std::string_view command, const CommandGuardConfig& config) {
    if (allowedEarly(command, config))
        return std::nullopt;
    return screen(command, config);
}

std::optional<std::string> answer(const std::vector<std::string>& args, std::string_view input) {
    auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end() || std::next(at) == args.end())
        return std::string("Dizezov: command guard misconfigured - blocked");
    Result<CommandGuardConfig> config = CommandGuardConfig::fromJSON(*std::next(at));
    if (!config)
        return std::string("Dizezov: command guard misconfigured - blocked");
    Result<JSONValue> call = parseJSON(input);
    const JSONValue* toolInput = call && call->isObject() ? call->find("tool_input") : nullptr;
    const JSONValue* command = toolInput != nullptr && toolInput->isObject() ? toolInput->find("command") : nullptr;
    if (command == nullptr || !command->isString())
        return std::string("Dizezov: unreadable command - blocked");
    if (std::optional<std::string> reason = refusal(command->asString(), *config))
        return "Dizezov: " + *reason + " - blocked";
    return std::nullopt;
}

} // namespace CommandGuard
} // namespace rediv
