#include "platform/StorageFile.h"
#include "platform/MainThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

void warnStorageFile(const std::string& what, const std::string& path, int error) {
    std::printf("WARNING: %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(error));
    std::fflush(stdout);
}

// Writes all bytes to fd, through short writes and interruptions; false with errno set.
bool writeWholeBuffer(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Closes a descriptor when the read ends, however it ends.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The whole file, or nothing with why in refused. Only a plain file of at most
// kMaxFileBytes is read: the open does not wait for a pipe's writer, and the kind and size
// are those of what was opened (through a link, the file it leads to), so a device that
// never ends is never read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& refused) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refused = std::strerror(errno);
        return std::nullopt;
    }
    const FileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        refused = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        refused = "it is not a plain file";
        return std::nullopt;
    }
    const auto tooLarge = [&refused](uintmax_t size) {
        refused = "it holds " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(StorageFile::kMaxFileBytes) + " a storage file may hold";
        return std::nullopt;
    };
    if (static_cast<uintmax_t>(st.st_size) > StorageFile::kMaxFileBytes) return tooLarge(uintmax_t(st.st_size));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            refused = std::strerror(errno);
            return std::nullopt;
        }
        // A file that grows while it is read stops at the bound all the same.
        if (bytes.size() + static_cast<size_t>(n) > StorageFile::kMaxFileBytes)
            return tooLarge(bytes.size() + static_cast<size_t>(n));
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

}  // namespace

StorageFile::StorageFile(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

std::string StorageFile::path() const {
    return folder_ + "/" + name_;
}

std::optional<std::vector<uint8_t>> StorageFile::read() {
    QUONDA_MAIN_THREAD();
    const std::string p = path();
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;  // no file yet: nothing to keep
    std::string refused;
    auto bytes = readWholeFile(p, refused);
    if (!bytes) {
        std::printf("WARNING: storage file %s is not read: %s\n", p.c_str(), refused.c_str());
        std::fflush(stdout);
        keepAside();
    }
    return bytes;
}

bool StorageFile::write(const std::vector<uint8_t>& bytes) {
    QUONDA_MAIN_THREAD();
    const std::string p = path();
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        warnStorageFile("cannot write storage file", p, ec.value());
        return false;
    }
    if (bytes.size() > kMaxFileBytes) {
        std::printf("WARNING: cannot write storage file %s: %zu bytes, more than the %ju a storage file may hold\n",
                    p.c_str(), bytes.size(), kMaxFileBytes);
        std::fflush(stdout);
        return false;
    }
    // The temporary file is made afresh: whatever is in its place (what a crashed write
    // left, or a link or a second name of another file put there) is removed, never written
    // through, and the rename below then puts a plain file of ours in place of the old one.
    const std::string temp = p + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        warnStorageFile("cannot write storage file", p, errno);
        return false;
    }
    bool ok = writeWholeBuffer(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), p.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        warnStorageFile("cannot write storage file", p, error);
        return false;
    }
    // The rename itself is made durable by syncing the folder; a failure here loses
    // nothing that the old file would have kept.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool StorageFile::keepAside() {
    const std::string p = path();
    const std::string bad = p + ".bad";
    if (::rename(p.c_str(), bad.c_str()) != 0) {
        warnStorageFile("cannot keep aside unreadable storage file", p, errno);
        return false;
    }
    std::printf("WARNING: storage file %s could not be read; it is kept as %s\n", p.c_str(), bad.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace platform
