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

// Where each input unpacks: two folders below the scratch folder, so that an entry climbing
// out of it by up to three levels lands where the check below sees it.
const char* const kTargetChain[] = {"x", "y", "out"};

// What was unpacked: nothing but the archive and the target's own folders in the scratch
// folder, no link anywhere, and in total no more than the archive may inflate to. The walk
// follows no link and names nothing by its whole path, so unpacked paths of any depth cost
// their own length once; one too long for the system to look at is skipped.
void checkUnpacked(const std::filesystem::path& home, uint64_t cap) {
    namespace fs = std::filesystem;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(home, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const int depth = it.depth();
        if (depth < 3) {
            const std::string name = it->path().filename().string();
            const bool expected = name == kTargetChain[depth] || (depth == 0 && name == "mod.zip");
            if (!expected) quonda::fuzz::invariantBroken("zip", "unpacked outside the folder: " + name);
        }
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        if (statError) continue;
        if (fs::is_symlink(status)) quonda::fuzz::invariantBroken("zip", "a link was unpacked");
        if (fs::is_regular_file(status)) total += it->file_size(statError);
    }
    if (total > cap) quonda::fuzz::invariantBroken("zip", "unpacked beyond the total cap");
}

}  // namespace

QUONDA_FUZZ_TARGET(zip) {
    quonda::fuzz::setUpEngine();
    static const std::filesystem::path home = quonda::fuzz::scratchFolder("zip");
    const std::filesystem::path file = home / "mod.zip";
    const std::filesystem::path target = home / kTargetChain[0] / kTargetChain[1] / kTargetChain[2];
    std::error_code ec;
    std::filesystem::remove_all(home / kTargetChain[0], ec);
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
            checkUnpacked(home, limits.totalBytes);
        }
    }
    rt::Collector::collect();
}
