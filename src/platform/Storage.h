#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class StorageFile;

// Where the named storage files live: $QUONDA_HOME, else $XDG_DATA_HOME/quonda, else
// ~/.local/share/quonda. Names come from scripts and mods too, so only plain file names of
// [A-Za-z0-9_.-] are accepted ("." and ".." excepted): nothing outside the folder is
// reached.
class Storage {
public:
    Storage() = delete;

    static std::string folder();
    static bool isSafeName(std::string_view name);
    // The file of that name, or null for a name that is not safe.
    static std::shared_ptr<StorageFile> namedFile(const std::string& name);
};

}  // namespace platform
