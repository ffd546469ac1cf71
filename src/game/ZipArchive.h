#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace game {

class ZipEntry;

// A mod archive opened for reading. Archives come from players and mod sites, so nothing
// in them is trusted: opening refuses archives with too many entries or with link
// entries, every read counts the bytes actually inflated against a per-entry and a total
// cap (declared sizes can lie), and unpacking writes only below the target folder, never
// through a link. Main thread only.
class ZipArchive : public rt::RefObj {
    RT_CLASS(ZipArchive)
public:
    struct Limits {
        int64_t entries = 10000;
        uint64_t entryBytes = uint64_t(256) << 20;
        uint64_t totalBytes = uint64_t(1) << 30;
    };

    // The entries (ZipEntry) in archive order.
    rt::Ref<rt::ArrayObj> entries;

    ZipArchive() = default;
    ~ZipArchive() override;
    // Reads the archive's directory. Throws (script error) when the file is no readable
    // archive, holds more entries than allowed, or holds a link entry.
    static rt::Ref<ZipArchive> open(const std::string& path, Limits limits);
    static rt::Ref<ZipArchive> open(const std::string& path) { return open(path, Limits{}); }

    // The entry's bytes, inflated. Throws when the archive cannot be read or a cap is passed.
    std::string read(const ZipEntry& entry);
    // The same, handed on in pieces as they are inflated.
    void readInto(const ZipEntry& entry, const std::function<void(std::string_view)>& sink);
    // Writes every entry with data below folder (which must exist), in archive order.
    // Entries whose names are unsafe are skipped; a write that fails throws.
    void extractTo(const std::string& folder);

    // The relative path an entry name is written at ("\" separates like "/"), or empty when
    // the name is absolute, starts with a drive letter or climbs with "..".
    static std::string safePath(std::string_view name);

    uint64_t inflatedBytes() const { return inflated_; }

private:
    void close();

    void* zip_ = nullptr;  // the library's handle; kept out of the header
    Limits limits_;
    uint64_t inflated_ = 0;
};

}  // namespace game
