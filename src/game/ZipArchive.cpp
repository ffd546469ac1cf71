/*
 * Reads a mod's ZIP archive through libzip and unpacks it into a folder, within limits on file
 * count and unpacked size. Opening lists the entries up front; reading and extracting both go
 * through one streaming loop that counts the bytes as they come out. Extraction cleans each name,
 * then walks down from the target folder by descriptor, so no link on the way is followed.
 * Failures are thrown as script errors worded for the player, and small owners close descriptors
 * while the error unwinds.
 */
#include "game/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "game/ZipEntry.h"
#include "platform/MainThread.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace game {

namespace {

zip_t* handleOf(void* p) {
    return static_cast<zip_t*>(p);
}

// What a failed open or read of the library means for the player.
std::string archiveTrouble(int code, const std::string& fallback) {
    // Several library codes share one sentence because the player can do the same about each; a
    // code not listed keeps the fallback, which callers fill with the library's own text.
    switch (code) {
    case ZIP_ER_NOZIP: return "it is no ZIP archive";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB: return "it is damaged (what it holds does not agree with its own directory)";
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return "it is packed in a way the game cannot unpack";
    default: return fallback;
    }
}

// With a null zip the message is just what; otherwise the archive's last error is read, so call
// this before any other library call on the same archive.
[[noreturn]] void zipFailed(const std::string& what, zip_t* zip) {
    std::string text = what;
    if (zip) text += ": " + archiveTrouble(zip_error_code_zip(zip_get_error(zip)), zip_strerror(zip));
    rt::throwError(text);
}

bool isLinkEntry(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
    // Archives made on Unix keep the file mode in the upper 16 bits of the attributes. For a link
    // with mode 0120777, the shift gives that mode back and the S_IFMT mask leaves 0120000, which
    // is S_IFLNK. Other systems use these bits differently, hence the opsys test.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Closes a descriptor when it goes out of scope.
struct ZipFd {
    // Negative means no descriptor, so a failed open can be wrapped first and tested afterwards.
    // Copying is deleted because two owners would close the same number twice.
    int fd = -1;
    explicit ZipFd(int f) : fd(f) {}
    ZipFd(const ZipFd&) = delete;
    ZipFd& operator=(const ZipFd&) = delete;
    ~ZipFd() {
        if (fd >= 0) ::close(fd);
    }
};

// A write that failed, said as the player would put it: a full disk is the import's most
// likely end, and the system's own text ("No space left on device") reads as a fault.
[[noreturn]] void fileFailed(const std::string& what, const std::string& path) {
    // Reads errno, so it must be called directly after the system call that failed, with its
    // message strings already built.
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        rt::throwError("There is no room left on the disk for the mod: " + path + " could not be written");
    rt::throwError(what + " " + path + ": " + std::strerror(errno));
}

// Opens (making it first when missing) the folder name inside the folder dir, refusing a
// link in its place: O_NOFOLLOW fails on a link, so nothing is ever reached through one.
int openSubfolder(int dir, const std::string& name, const std::string& shown) {
    // An existing name is accepted here whatever it is; the open below then fails unless it is a
    // real folder. The string shown serves only for messages.
    if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST) fileFailed("Cannot create", shown);
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fileFailed("Cannot open folder", shown);
    return fd;
}

// One write may take fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest; a signal that interrupts before any byte is written just repeats the call.
void writeAll(int fd, std::string_view bytes, const std::string& shown) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fileFailed("Cannot write", shown);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

ZipArchive::~ZipArchive() {
    close();
}

void ZipArchive::close() {
    // Discarding drops the handle without writing anything back. The null that follows makes a
    // second close do nothing and makes a later readInto report a closed archive.
    if (zip_) zip_discard(handleOf(zip_));
    zip_ = nullptr;
}

rt::Ref<ZipArchive> ZipArchive::open(const std::string& path, Limits limits) {
    QUONDA_MAIN_THREAD();
    int error = 0;
    // ZIP_CHECKCONS adds stricter consistency checks at opening, so an archive that contradicts
    // itself is refused before any file is written.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        // A failed open gives no archive to ask, only a code, so a temporary error object supplies
        // the text. The message is built before zip_error_fini, which may free that text.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        std::string text = "Cannot read archive " + path + ": " + archiveTrouble(error, zip_error_strerror(&e));
        zip_error_fini(&e);
        rt::throwError(text);
    }
    rt::Ref<ZipArchive> archive = rt::make<ZipArchive>();
    // From here the archive object owns the handle, so the throws below need no cleanup of their
    // own.
    archive->zip_ = zip;
    archive->limits_ = limits;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) zipFailed("Cannot list archive", zip);
    if (count > limits.entries)
        rt::throwError("The archive holds too many files for a mod: " + std::to_string(count) + ", more than the " +
                       std::to_string(limits.entries) + " a mod may hold");
    archive->entries = rt::make<rt::ArrayObj>();
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // A link would let a later entry write wherever it points.
        if (isLinkEntry(zip, index)) rt::throwError("The archive holds a link, which a mod may not hold");
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, index, 0, &st) != 0) zipFailed("Cannot read archive entry", zip);
        rt::Ref<ZipEntry> entry = rt::make<ZipEntry>();
        entry->fileName = rt::String((st.valid & ZIP_STAT_NAME) && st.name ? st.name : "");
        // These sizes are only what the archive declares, and a missing one becomes 0. The size
        // limits are therefore applied in readInto, to the bytes really unpacked.
        entry->fileSize = (st.valid & ZIP_STAT_SIZE) ? static_cast<double>(st.size) : 0;
        entry->dataSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<double>(st.comp_size) : 0;
        entry->compressed = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE;
        // Reading goes by this position and not by name, so two entries with the same name stay
        // distinct.
        entry->index = static_cast<int32_t>(i);
        archive->entries->items.push_back(rt::Dynamic(entry));
    }
    return archive;
}

// Hands the entry to sink in pieces of at most 64 KiB, each valid only during that call. Damage or
// a limit may show up after earlier pieces were delivered, so a sink can have received part of a
// file when this throws.
void ZipArchive::readInto(const ZipEntry& entry, const std::function<void(std::string_view)>& sink) {
    zip_t* zip = handleOf(zip_);
    if (!zip) rt::throwError("Archive is closed");
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(entry.index), 0);
    if (!file) zipFailed("Cannot open " + entry.fileName.str(), zip);
    std::vector<char> buffer(64 * 1024);
    uint64_t own = 0;
    try {
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0)
                rt::throwError("Cannot unpack " + entry.fileName.str() + " of the archive: " +
                               archiveTrouble(zip_error_code_zip(zip_file_get_error(file)), zip_file_strerror(file)));
            if (n == 0) break;
            const auto got = static_cast<uint64_t>(n);
            own += got;
            // Counted over the archive's whole life: reading an entry twice adds its size twice.
            inflated_ += got;
            // Both limits are tested before the piece is passed on, so sink never gets bytes
            // beyond them; a file of exactly entryBytes still passes.
            if (own > limits_.entryBytes)
                rt::throwError("A file of the archive is too large for a mod: " + entry.fileName.str() +
                               " unpacks to more than " + std::to_string(limits_.entryBytes) + " bytes");
            if (inflated_ > limits_.totalBytes)
                rt::throwError("The archive is too large for a mod: it unpacks to more than " +
                               std::to_string(limits_.totalBytes) + " bytes");
            sink(std::string_view(buffer.data(), static_cast<size_t>(got)));
        }
    } catch (...) {
        zip_fclose(file);
        throw;
    }
    zip_fclose(file);
}

std::string ZipArchive::read(const ZipEntry& entry) {
    std::string out;
    readInto(entry, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

// Turns an entry name into a relative path with single forward slashes, or an empty string when it
// is refused or nothing remains. "a\.\b//c" gives "a/b/c", while "a/../b" is refused outright and
// not shortened to "b".
std::string ZipArchive::safePath(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return {};
    // "C:..." is absolute (or drive-relative) on the systems that made the archive.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return {};
    std::string out;
    size_t start = 0;
    // For a name ending in a slash, start equals the size on the last pass, where substr still
    // gives an empty part; one further and it would throw.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

// Existing files are overwritten, and a throw part way leaves the files written so far. Folders
// are made only on the way to a file, and entries whose name safePath refuses are skipped without
// an error.
void ZipArchive::extractTo(const std::string& folder) {
    QUONDA_MAIN_THREAD();
    ZipFd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0) fileFailed("Cannot open folder", folder);
    for (const rt::Dynamic& v : entries->items) {
        auto* entry = v.as<ZipEntry>();
        if (!entry || !entry->hasData()) continue;
        const std::string path = safePath(entry->fileName.view());
        if (path.empty()) continue;
        // Walk down from the target folder one step at a time, each step a real folder.
        int dir = ::dup(root.fd);
        if (dir < 0) fileFailed("Cannot open folder", folder);
        size_t start = 0;
        // For "a/b/c.txt" the first pass opens "a" in the root, the second opens "b" in "a", and
        // start ends at 4, leaving "c.txt" as the file name. A path without a slash skips the
        // loop.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
            // Takes over the current folder, so it is closed once the child is open, or when
            // opening the child throws. The root survives because the walk began on a duplicate.
            ZipFd parent(dir);
            dir = openSubfolder(parent.fd, path.substr(start, slash - start), folder + "/" + path.substr(0, slash));
            start = slash + 1;
        }
        ZipFd parent(dir);
        const std::string shown = folder + "/" + path;
        // O_NOFOLLOW guards only the last part of a path, which is why the file is opened by bare
        // name inside a folder already reached.
        ZipFd out(::openat(parent.fd, path.substr(start).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                           0644));
        if (out.fd < 0) fileFailed("Cannot create", shown);
        readInto(*entry, [&](std::string_view piece) { writeAll(out.fd, piece, shown); });
    }
}

// Scripts can read the entry list but cannot construct an archive; open is what fills one.
void ZipArchive::reflect(rt::ClassBuilder<ZipArchive>& c) {
    c.name("ZipArchive").noCtor().fieldReadOnly("entries", &ZipArchive::entries);
}

}  // namespace game
