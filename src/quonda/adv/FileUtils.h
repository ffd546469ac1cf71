#pragma once

#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::adv {

// File-system helpers of the application base, reachable from scripts.
class FileUtils : public rt::RefObj {
    RT_CLASS(FileUtils)
public:
    // The only folder whose content the game empties (the mod import unpacks there).
    static constexpr const char* IMPORT_ROOT = "import";

    // Deletes the content of the folder, depth first, and the folder itself unless
    // removeSelf is false. Nothing happens when nothing is there. Scripts can call it, so it
    // refuses (script error) any path that is not strictly inside "import/", and it never
    // follows a symbolic link: a link is removed as a link, whatever it points at. A file
    // the platform will not delete ends it with an error; what went before stays deleted.
    static void removeDirectory(const rt::String& path, bool removeSelf = true);

private:
    FileUtils() = default;
};

}  // namespace quonda::adv
