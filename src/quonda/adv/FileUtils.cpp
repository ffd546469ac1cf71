#include "quonda/adv/FileUtils.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::adv {

namespace {

namespace fs = std::filesystem;

// Whether the path names something strictly below the import folder, with no step that
// climbs out: "import/x" is, "import", "import/../data" and "/abs/import/x" are not.
bool insideImport(const std::string& path) {
    const fs::path p(path);
    if (p.is_absolute()) return false;
    bool first = true;
    int depth = 0;
    for (const fs::path& part : p.lexically_normal()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") return false;
        if (first) {
            if (name != FileUtils::IMPORT_ROOT) return false;
            first = false;
        }
        ++depth;
    }
    return depth >= 2;
}

// Also refuses a folder reached through a link: the import folder itself, or any step
// below it, may be a link to somewhere else.
bool reachedThroughLink(const std::string& path) {
    fs::path walked;
    std::error_code ec;
    for (const fs::path& part : fs::path(path).lexically_normal()) {
        walked /= part;
        if (walked == fs::path(path).lexically_normal()) break;
        if (fs::is_symlink(fs::symlink_status(walked, ec))) return true;
    }
    return false;
}

void removeEntry(const std::string& full) {
    std::error_code ec;
    fs::remove(full, ec);
    if (ec) rt::throwError("Cannot delete " + full + ": " + ec.message());
}

void removeTree(const std::string& path, bool removeSelf) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return;
    // A link (to a folder or anything else) is the link's own entry: removing it leaves
    // its target alone.
    if (fs::is_directory(status)) {
        // The listing is taken whole first: deleting while a listing is read may skip names.
        std::vector<std::string> names;
        fs::directory_iterator it(path, ec);
        if (ec) rt::throwError("Cannot list " + path + ": " + ec.message());
        for (const fs::directory_entry& entry : it) names.push_back(entry.path().filename().string());
        for (const std::string& name : names) {
            const std::string full = path + "/" + name;
            const fs::file_status s = fs::symlink_status(full, ec);
            if (!ec && fs::is_directory(s))
                removeTree(full, true);
            else
                removeEntry(full);
        }
    }
    if (removeSelf) removeEntry(path);
}

}  // namespace

void FileUtils::removeDirectory(const rt::String& path, bool removeSelf) {
    const std::string p = path.str();
    if (!insideImport(p)) rt::throwError("removeDirectory refused outside the import folder: " + p);
    if (reachedThroughLink(p)) rt::throwError("removeDirectory refused through a link: " + p);
    removeTree(p, removeSelf);
}

void FileUtils::reflect(rt::ClassBuilder<FileUtils>& c) {
    c.name("com.brellwick.quonda.adv.FileUtils")
        .noCtor()
        .staticMethod("removeDirectory", &FileUtils::removeDirectory, {rt::Dynamic(true)});
}

}  // namespace quonda::adv
