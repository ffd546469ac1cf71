// A mod archive as a player hands it over, opened, read entry by entry and unpacked: no
// archive crashes the reader, inflates past its caps, or puts a file or a link anywhere but
// below the target folder.

#include <fstream>

#include "FuzzTarget.h"
#include "game/ZipArchive.h"
#include "game/ZipEntry.h"
#include "runtime/Collector.h"

namespace {

// Small caps, so that a bomb is refused in milliseconds.
game::ZipArchive::Limits zipFuzzLimits() {
    game::ZipArchive::Limits limits;
    limits.entries = 64;
    limits.entryBytes = uint64_t(1) << 20;
    limits.totalBytes = uint64_t(4) << 20;
    return limits;
}

// What was unpacked: each a regular file or folder inside the target, in total no more than
// the archive may inflate to.
void checkUnpacked(const std::filesystem::path& target, uint64_t cap) {
    uint64_t total = 0;
    const std::string root = std::filesystem::weakly_canonical(target).string() + "/";
    for (const auto& e : std::filesystem::recursive_directory_iterator(target)) {
        if (e.is_symlink()) quonda::fuzz::invariantBroken("zip", "a link was unpacked: " + e.path().string());
        if (std::filesystem::weakly_canonical(e.path()).string().rfind(root, 0) != 0)
            quonda::fuzz::invariantBroken("zip", "unpacked outside the folder: " + e.path().string());
        if (e.is_regular_file()) total += e.file_size();
    }
    if (total > cap) quonda::fuzz::invariantBroken("zip", "unpacked beyond the total cap");
}

}  // namespace

QUONDA_FUZZ_TARGET(zip) {
    quonda::fuzz::setUpEngine();
    static const std::filesystem::path home = quonda::fuzz::scratchFolder("zip");
    const std::filesystem::path file = home / "mod.zip";
    const std::filesystem::path target = home / "out";
    std::error_code ec;
    std::filesystem::remove_all(target, ec);
    std::filesystem::create_directories(target, ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const game::ZipArchive::Limits limits = zipFuzzLimits();
    {
        rt::Ref<game::ZipArchive> archive;
        try {
            archive = game::ZipArchive::open(file.string(), limits);
        } catch (...) {
            archive = nullptr;  // no archive: refused
        }
        if (archive) {
            for (const rt::Dynamic& v : std::vector<rt::Dynamic>(archive->entries->items)) {
                auto* entry = v.as<game::ZipEntry>();
                if (!entry) continue;
                try {
                    const std::string bytes = archive->read(*entry);
                    if (bytes.size() > limits.entryBytes)
                        quonda::fuzz::invariantBroken("zip", "an entry read beyond its cap");
                } catch (...) {
                }
            }
            if (archive->inflatedBytes() > limits.totalBytes)
                quonda::fuzz::invariantBroken("zip", "reads inflated beyond the total cap");
            try {
                auto fresh = game::ZipArchive::open(file.string(), limits);
                fresh->extractTo(target.string());
            } catch (...) {
            }
            checkUnpacked(target, limits.totalBytes);
        }
    }
    rt::Collector::collect();
}
