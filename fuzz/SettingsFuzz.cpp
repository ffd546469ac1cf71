// A settings file through the platform's storage file: whatever the file holds, loading it
// never crashes, a file that cannot be read is kept aside unchanged (the player's data is
// never lost), and what the record then flushes loads again and flushes to the same bytes.

#include <fstream>
#include <iterator>
#include <memory>

#include "FuzzTarget.h"
#include "platform/StorageFile.h"
#include "quonda/common/Settings.h"
#include "runtime/Collector.h"

namespace {

std::vector<uint8_t> settingsFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putSettingsFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

QUONDA_FUZZ_TARGET(settings) {
    quonda::fuzz::setUpEngine();
    static const std::filesystem::path home = quonda::fuzz::scratchFolder("settings");
    const std::filesystem::path file = home / "settings";
    const std::filesystem::path bad = home / "settings.bad";
    std::error_code ec;
    std::filesystem::remove(bad, ec);
    putSettingsFile(file, data, size);
    const std::vector<uint8_t> original(data, data + size);
    {
        auto storage = std::make_shared<platform::StorageFile>(home.string(), "settings");
        auto record = rt::make<quonda::common::Settings>(storage);
        if (std::filesystem::exists(bad) && settingsFileBytes(bad) != original)
            quonda::fuzz::invariantBroken("settings", "the file kept aside differs from the one read");
        std::filesystem::remove(bad, ec);
        record->flush();
        const std::vector<uint8_t> first = settingsFileBytes(file);
        auto again = rt::make<quonda::common::Settings>(storage);
        if (std::filesystem::exists(bad)) quonda::fuzz::invariantBroken("settings", "a flushed file was refused");
        again->flush();
        if (settingsFileBytes(file) != first)
            quonda::fuzz::invariantBroken("settings", "settings bytes changed through a load and flush");
    }
    rt::Collector::collect();
}
