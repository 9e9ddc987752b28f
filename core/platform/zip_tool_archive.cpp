// The in-process archive jobs of ZipTool, through libarchive.
#include "platform/zip_tool.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/utf8_repair.h"
#include "base/uuid.h"
#include "platform/file_util.h"

namespace rediv::ZipTool {

namespace fs = std::filesystem;

RunResult runArchiveJob(const Command& command);

namespace {

RunResult failed(std::string message) { return {1, std::move(message)}; }

std::string archiveError(struct archive* a, const std::string& what) {
    const char* text = archive_error_string(a);
    return what + ": " + (text ? text : "archive error");
}

struct ReadHandle {
    struct archive* a = archive_read_new();
    ~ReadHandle() { archive_read_free(a); }
};

struct WriteHandle {
    struct archive* a = archive_write_new();
    ~WriteHandle() { archive_write_free(a); }
};

struct EntryHandle {
    struct archive_entry* e = archive_entry_new();
    ~EntryHandle() { archive_entry_free(e); }
};

std::string value(const Command& command, const char* name) {
    auto found = command.environment.find(name);
    return found == command.environment.end() ? std::string() : found->second;
}

// Adds one entry; a file's bytes are streamed in. Only a regular file is
// opened, and without waiting: a FIFO swapped in after the listing fails.
std::optional<std::string> addEntry(struct archive* a, const std::string& name, const fs::path& file, bool folder) {
    if (!isValidUTF8(name))
        return "name is not valid UTF-8: " + repairUTF8(name);
    int fd = -1;
    struct stat st {};
    if (!folder) {
        Result<int> opened = openRegularFile(file);
        if (!opened)
            return opened.error().message;
        fd = *opened;
        if (::fstat(fd, &st) != 0) {
            std::string problem = "read " + file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return problem;
        }
    }
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    EntryHandle entry;
    archive_entry_set_pathname_utf8(entry.e, name.c_str());
    archive_entry_set_filetype(entry.e, folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.e, folder ? 0755 : 0644);
    archive_entry_set_size(entry.e, folder ? 0 : st.st_size);
    archive_entry_set_mtime(entry.e, folder ? 0 : st.st_mtime, 0);
    if (archive_write_header(a, entry.e) != ARCHIVE_OK)
        return archiveError(a, "write " + repairUTF8(name));
    if (folder)
        return std::nullopt;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return "read " + file.string() + ": " + std::strerror(errno);
        if (got == 0)
            break;
        if (archive_write_data(a, buffer, static_cast<std::size_t>(got)) < 0)
            return archiveError(a, "write " + name);
    }
    return std::nullopt;
}

RunResult createArchive(const fs::path& source, const fs::path& zip) {
    std::error_code error;
    if (!fs::is_directory(source, error))
        return failed("not a folder: " + source.string());
    if (fs::exists(fs::symlink_status(zip, error)))
        return failed("the archive already exists: " + zip.string());
    fs::path src = fs::absolute(source, error).lexically_normal();
    if (!src.has_filename())
        src = src.parent_path();
    const std::string base = src.filename().string();

    // Everything below the source, hidden items included, in path order.
    std::vector<fs::directory_entry> items;
    // A FIFO, socket or device holds no bytes to keep and is left out.
    for (auto it = fs::recursive_directory_iterator(src, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) || it->is_regular_file(kind) || it->is_symlink(kind))
            items.push_back(*it);
    }
    if (error)
        return failed("list " + src.string() + ": " + error.message());
    std::sort(items.begin(), items.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

    fs::path folder = zip.parent_path().empty() ? fs::path(".") : zip.parent_path();
    fs::path temporary = folder / ("." + zip.filename().string() + "." + UUID::random().uuidString() + ".tmp");
    auto discard = [&](std::string message) {
        fs::remove(temporary, error);
        return failed(std::move(message));
    };
    {
        WriteHandle writer;
        archive_write_set_format_zip(writer.a);
        archive_write_set_options(writer.a, "zip:hdrcharset=UTF-8");
        if (archive_write_open_filename(writer.a, temporary.c_str()) != ARCHIVE_OK)
            return discard(archiveError(writer.a, "create " + zip.string()));
        if (auto problem = addEntry(writer.a, base + "/", {}, true))
            return discard(*problem);
        for (const fs::directory_entry& item : items) {
            std::string relative = item.path().lexically_relative(src).generic_string();
            // A link to a folder is stored as the folder entry it leads to;
            // what lies behind it is not followed (it may lead anywhere).
            bool isFolder = item.is_directory(error);
            if (auto problem = addEntry(writer.a, base + "/" + relative + (isFolder ? "/" : ""), item.path(), isFolder))
                return discard(*problem);
        }
        if (archive_write_close(writer.a) != ARCHIVE_OK)
            return discard(archiveError(writer.a, "write " + zip.string()));
    }
    // Only a whole archive takes the name, and never over an existing file.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, zip.c_str(), RENAME_NOREPLACE) != 0)
        return discard("create " + zip.string() + ": " + std::strerror(errno));
    return {0, ""};
}

// The components of a member name below the folder ("\" read as "/", empty
// and "." components dropped), or nothing when the name would leave it or is
// not a name at all.
std::optional<std::vector<std::string>> safeComponents(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return std::nullopt;
    const auto letter = static_cast<unsigned char>(name[0]);
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(letter))
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// The member's name as the listing decodes it: UTF-8, else Latin-1.
std::string memberName(struct archive_entry* entry) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    if (utf8 && isValidUTF8(utf8))
        return utf8;
    const char* raw = archive_entry_pathname(entry);
    std::string bytes = raw ? raw : "";
    if (isValidUTF8(bytes))
        return bytes;
    std::string latin1;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return latin1;
}

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Opens (making where missing) the folders `parts[0..count)` below `root`,
// one descriptor at a time, never through a link.
int openFolders(int root, const std::vector<std::string>& parts, std::size_t count) {
    int current = ::dup(root);
    for (std::size_t i = 0; i < count && current >= 0; ++i) {
        if (::mkdirat(current, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            ::close(current);
            return -1;
        }
        int next = ::openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    return current;
}

// Which judged names are still to come, each with its declared size.
class JudgedNames {
public:
    explicit JudgedNames(const std::optional<std::vector<Command::Judged>>& judged) : m_any(!judged) {
        if (judged)
            for (const Command::Judged& item : *judged)
                m_left.emplace(item.name, item);
    }
    // One more member of this name as listed; nothing when none is left.
    std::optional<Command::Judged> take(const std::string& name) {
        if (m_any)
            return Command::Judged{name, UINT64_MAX, false};
        auto found = m_left.find(name);
        if (found == m_left.end())
            return std::nullopt;
        Command::Judged item = found->second;
        m_left.erase(found);
        return item;
    }

private:
    bool m_any;
    std::multimap<std::string, Command::Judged> m_left;
};

RunResult extractArchive(const fs::path& zip, const fs::path& folder, const Command& command) {
    ReadHandle reader;
    archive_read_support_format_zip(reader.a);
    if (archive_read_open_filename(reader.a, zip.c_str(), 65536) != ARCHIVE_OK)
        return failed(archiveError(reader.a, "open " + zip.string()));
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return failed("create " + folder.string() + ": " + error.message());
    Descriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0)
        return failed("open " + folder.string() + ": " + std::strerror(errno));

    JudgedNames judged(command.judged);
    std::uint64_t total = 0;
    struct archive_entry* entry = nullptr;
    while (true) {
        int status = archive_read_next_header(reader.a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return failed(archiveError(reader.a, "read " + zip.string()));
        const std::string name = memberName(entry);
        if (name.empty())
            return failed("refused member without a name");
        std::optional<Command::Judged> listed = judged.take(name);
        if (!listed)
            return failed("refused member that was not judged: " + name);
        const std::uint64_t declared = listed->size;
        std::optional<std::vector<std::string>> parts = safeComponents(name);
        if (!parts)
            return failed("refused member outside the folder: " + name);
        const mode_t type = archive_entry_filetype(entry);
        const char* linkTarget = archive_entry_symlink(entry) ? archive_entry_symlink(entry) : archive_entry_hardlink(entry);
        const bool folderMember = type == AE_IFDIR && !linkTarget;
        if (listed->special || (!linkTarget && type != AE_IFREG && type != AE_IFDIR))
            return failed("refused member that is not a file or folder: " + name);
        if (parts->empty())
            continue;
        if (folderMember) {
            Descriptor made(openFolders(root.fd, *parts, parts->size()));
            if (made.fd < 0)
                return failed("refused folder: " + name);
            continue;
        }
        Descriptor parent(openFolders(root.fd, *parts, parts->size() - 1));
        if (parent.fd < 0)
            return failed("refused folder of: " + name);
        const bool executable = (archive_entry_perm(entry) & 0100) != 0 && !linkTarget;
        Descriptor out(::openat(parent.fd, parts->back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                executable ? 0755 : 0644));
        if (out.fd < 0)
            return failed("write " + name + ": " + std::strerror(errno));
        ::fchmod(out.fd, executable ? 0755 : 0644);
        auto accept = [&](std::uint64_t end, std::uint64_t count) -> std::optional<std::string> {
            if (end > declared)
                return "member larger than it declares: " + name;
            if (count > command.maxBytes - std::min(total, command.maxBytes))
                return "members larger than the limit: " + name;
            total += count;
            return std::nullopt;
        };
        if (linkTarget) {
            // A link arrives as a plain file holding its target's text.
            const std::string text = linkTarget;
            if (auto problem = accept(text.size(), text.size()))
                return failed(*problem);
            if (!writeAllBytes(out.fd, text))
                return failed("write " + name + ": " + std::strerror(errno));
            continue;
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        while ((read = archive_read_data_block(reader.a, &block, &size, &offset)) == ARCHIVE_OK) {
            if (offset < 0)
                return failed("extract " + name + ": bad offset");
            const auto start = static_cast<std::uint64_t>(offset);
            if (start > UINT64_MAX - size)
                return failed("extract " + name + ": bad offset");
            if (auto problem = accept(start + size, size))
                return failed(*problem);
            if (::pwrite(out.fd, block, size, offset) != static_cast<ssize_t>(size))
                return failed("write " + name + ": " + std::strerror(errno));
        }
        if (read != ARCHIVE_EOF)
            return failed(archiveError(reader.a, "extract " + name));
    }
    return {0, ""};
}

// libarchive converts entry names through the thread's character type; in the
// "C" locale Thai names cannot be converted at all. Only this thread's LC_CTYPE
// changes, and only for the job: number formatting is untouched.
class ScopedUTF8Names {
public:
    ScopedUTF8Names() {
        m_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (m_locale)
            m_previous = ::uselocale(m_locale);
    }
    ~ScopedUTF8Names() {
        if (!m_locale)
            return;
        ::uselocale(m_previous);
        ::freelocale(m_locale);
    }
    ScopedUTF8Names(const ScopedUTF8Names&) = delete;
    ScopedUTF8Names& operator=(const ScopedUTF8Names&) = delete;

private:
    locale_t m_locale = static_cast<locale_t>(0);
    locale_t m_previous = static_cast<locale_t>(0);
};

} // namespace

RunResult runArchiveJob(const Command& command) {
    ScopedUTF8Names utf8Names;
    if (command.inProcess == Command::InProcess::create)
        return createArchive(value(command, "MV_ZIP_SRC"), value(command, "MV_ZIP_OUT"));
    return extractArchive(value(command, "MV_ZIP_IN"), value(command, "MV_ZIP_DIR"), command);
}

} // namespace rediv::ZipTool
