// The in-process archive jobs of ZipTool, through libarchive.
#include "platform/zip_tool.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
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
            bool isFolder = item.is_directory(error) && !item.is_symlink(error);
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

// The entry's place below the folder, or nothing when it would leave it.
std::optional<fs::path> safeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt;
    fs::path relative;
    std::string part;
    auto flush = [&]() -> bool {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            relative /= part;
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!flush())
                return std::nullopt;
            continue;
        }
        if (c == '\0')
            return std::nullopt;
        part += c;
    }
    if (!flush())
        return std::nullopt;
    return relative;
}

// Creates the folders of `relative` below `root`, refusing any that is a link.
bool makeFolders(const fs::path& root, const fs::path& relative) {
    fs::path current = root;
    for (const fs::path& part : relative) {
        current /= part;
        struct stat st {};
        if (::lstat(current.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

RunResult extractArchive(const fs::path& zip, const fs::path& folder) {
    ReadHandle reader;
    archive_read_support_format_zip(reader.a);
    if (archive_read_open_filename(reader.a, zip.c_str(), 65536) != ARCHIVE_OK)
        return failed(archiveError(reader.a, "open " + zip.string()));
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return failed("create " + folder.string() + ": " + error.message());

    struct archive_entry* entry = nullptr;
    while (true) {
        int status = archive_read_next_header(reader.a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return failed(archiveError(reader.a, "read " + zip.string()));
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        std::string name = utf8 ? utf8 : raw ? raw : "";
        std::optional<fs::path> relative = safeRelative(name);
        if (!relative)
            return failed("refused entry outside the folder: " + name);
        mode_t type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || (type != AE_IFREG && type != AE_IFDIR))
            return failed("refused entry that is not a plain file or folder: " + name);
        if (relative->empty())
            continue;
        if (type == AE_IFDIR) {
            if (!makeFolders(folder, *relative))
                return failed("refused folder: " + name);
            continue;
        }
        if (!makeFolders(folder, relative->parent_path()))
            return failed("refused folder of: " + name);
        fs::path destination = folder / *relative;
        int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return failed("write " + destination.string() + ": " + std::strerror(errno));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        bool ok = true;
        while ((read = archive_read_data_block(reader.a, &block, &size, &offset)) == ARCHIVE_OK) {
            if (::pwrite(fd, block, size, offset) != static_cast<ssize_t>(size)) {
                ok = false;
                break;
            }
        }
        ::close(fd);
        if (!ok || read != ARCHIVE_EOF)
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
    return extractArchive(value(command, "MV_ZIP_IN"), value(command, "MV_ZIP_DIR"));
}

} // namespace rediv::ZipTool
