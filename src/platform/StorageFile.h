#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One named storage file (the settings, the save slots). Its content is replaced whole and
// atomically: a write goes to a temporary file that is flushed to disk and renamed over the
// old one, so a crash or a full disk never leaves half a file behind, and a failed write is
// reported with a "WARNING: " line. Main thread only.
class StorageFile {
public:
    // The most a storage file may hold, read or written: 256 MB, sixteen save records of
    // the largest size a record may have. A file is read whole and kept in memory while the
    // game runs; a larger one, or one that is no plain file (a pipe, a device), is kept
    // aside unread with a line, and a larger content is not written.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t(256) << 20;

    StorageFile(std::string folder, std::string name);

    const std::string& name() const { return name_; }
    std::string path() const;

    // The whole content, or nothing when there is no such file. A file that is there but
    // cannot be read, is too large or is no plain file is kept aside first (see keepAside),
    // with a line, so no later write destroys it.
    std::optional<std::vector<uint8_t>> read();
    // Replaces the content; false (after the warning) when that failed, the old content
    // then being untouched.
    bool write(const std::vector<uint8_t>& bytes);
    // Moves the file to "<name>.bad" (replacing an older one), with a warning: for content
    // its reader could not make sense of, before anything overwrites it.
    bool keepAside();

private:
    std::string folder_;
    std::string name_;
};

}  // namespace platform
