#pragma once

#include <memory>
#include <string_view>

#include "quonda/common/Storage.h"
#include "runtime/StringMap.h"

namespace platform {
class StorageFile;
}

namespace quonda::common {

// A record bound to one named storage file ("settings", "saves"): read once, on the first
// load of its name, kept for the run, and written back whole when a caller flushes. A file
// that cannot be read leaves the entries read before the fault, is reported, and is kept
// aside by the platform before the next flush replaces it.
class Settings : public Storage {
    RT_CLASS(Settings)
public:
    // Every record loaded so far, by file name; made by the first load.
    static rt::Ref<rt::StringMap> settings;
    // The game's own record ("settings"), opened by the game application base at start-up
    // (scripts see it as its "settings"); null before. Kept here so that the text and UI
    // layers below the game application read it without depending on it.
    static rt::Ref<Settings> game;
    // The file of the game's own record. Its number settings are kept inside the ranges
    // the game uses them in (SettingRanges), as the file is read and before it is written.
    static constexpr std::string_view kGameFile = "settings";

    explicit Settings(std::shared_ptr<platform::StorageFile> file);

    // The record of that name, read on first use. A name that is not a plain file name of
    // the storage folder raises a script error.
    static rt::Ref<Settings> load(const rt::String& name);

    // Writes the record to its file. An error while the record is turned into bytes reaches
    // the caller and leaves the file as it was; a failed file write is reported by the
    // platform.
    void flush();
    // Empties the record and writes it.
    void clear() override;

    // The file's name, as scripts see __file; the file is fixed at construction.
    rt::String fileName() const;

private:
    void readFile();
    bool isGameFile() const;
    void ignoreFileWrite(const rt::Dynamic&) {}

    std::shared_ptr<platform::StorageFile> file_;
};

}  // namespace quonda::common
