#include "kit/kit_pack_cli.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "kit/kit_pack.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"

namespace rediv::KitPackCLI {

namespace fs = std::filesystem;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 64;
constexpr std::size_t kPackLimit = std::size_t{2} << 30;

std::optional<std::size_t> flagAt(const std::vector<std::string>& args, std::string_view name) {
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - args.begin());
}

int failed(std::ostream& err, const Error& error) {
    err << "kitpack: " << error.message << "\n";
    return kFailed;
}

Error missing(const std::string& payload) { return KitPack::Failure{KitPack::Failure::Kind::missing, payload}.error(); }

// Writes the pack, reads it back and compares every entry with what was meant.
Result<void> writeChecked(const fs::path& out, const std::string& pack, const std::vector<KitPack::Item>& items) {
    if (Result<void> written = writeFileAtomically(out, pack); !written)
        return written;
    Result<KitPack::Reader> reader = KitPack::Reader::open(out);
    if (!reader)
        return reader.error();
    for (const auto& [path, bytes] : items) {
        Result<std::string> read = reader->data(path);
        if (!read || *read != bytes)
            return KitPack::Failure{KitPack::Failure::Kind::damaged, path}.error();
    }
    return {};
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto at = flagAt(args, flag);
    if (!at || args.size() - *at - 1 < 3) {
        err << "usage: --kitpack-build <out> <version> <name>=<dir|file> …\n";
        return kUsage;
    }
    const fs::path output = args[*at + 1];
    const std::string& version = args[*at + 2];
    std::vector<KitPack::Item> items;
    for (std::size_t i = *at + 3; i < args.size(); ++i) {
        const std::string& source = args[i];
        const std::size_t equals = source.find('=');
        if (equals == std::string::npos)
            return failed(err, missing(source));
        const std::string name = source.substr(0, equals);
        const fs::path path = source.substr(equals + 1);
        if (!pathExists(path))
            return failed(err, missing(path.string()));
        if (isDirectory(path)) {
            Result<std::vector<KitPack::Item>> gathered = KitPack::files(path, name);
            if (!gathered)
                return failed(err, gathered.error());
            std::move(gathered->begin(), gathered->end(), std::back_inserter(items));
            continue;
        }
        Result<std::string> bytes = readFileBytes(path, kPackLimit);
        if (!bytes)
            return failed(err, bytes.error());
        items.emplace_back(name, std::move(*bytes));
    }
    Result<std::string> pack = KitPack::build(items, version);
    if (!pack)
        return failed(err, pack.error());
    if (Result<void> checked = writeChecked(output, *pack, items); !checked)
        return failed(err, checked.error());
    out << "kitpack: " << items.size() << " files, " << pack->size() << " bytes → " << output.string() << "\n";
    return 0;
}

int patch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto at = flagAt(args, patchFlag);
    if (!at || args.size() - *at - 1 < 3) {
        err << "usage: --kitpack-patch <in> <out> <name>=<file> …\n";
        return kUsage;
    }
    const fs::path input = args[*at + 1];
    const fs::path output = args[*at + 2];
    Result<KitPack::Reader> reader = KitPack::Reader::open(input);
    if (!reader)
        return failed(err, reader.error());
    std::map<std::string, std::string> table;
    for (const std::string& path : reader->paths()) {
        Result<std::string> bytes = reader->data(path);
        if (!bytes)
            return failed(err, bytes.error());
        table[path] = std::move(*bytes);
    }
    std::string names;
    for (std::size_t i = *at + 3; i < args.size(); ++i) {
        const std::string& replacement = args[i];
        const std::size_t equals = replacement.find('=');
        if (equals == std::string::npos)
            return failed(err, missing(replacement));
        const std::string name = replacement.substr(0, equals);
        Result<std::string> bytes = readFileBytes(replacement.substr(equals + 1), kPackLimit);
        if (!bytes)
            return failed(err, bytes.error());
        table[name] = std::move(*bytes);
        names += (names.empty() ? "" : ", ") + name;
    }
    std::vector<KitPack::Item> items(table.begin(), table.end());
    Result<std::string> pack = KitPack::build(items, reader->version());
    if (!pack)
        return failed(err, pack.error());
    if (Result<void> checked = writeChecked(output, *pack, items); !checked)
        return failed(err, checked.error());
    out << "kitpack: " << items.size() << " files (" << names << ") · " << reader->version() << " → "
        << output.string() << "\n";
    return 0;
}

} // namespace rediv::KitPackCLI
