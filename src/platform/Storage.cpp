/*
 * Works out the storage folder from the environment and hands out file objects in it for names
 * that pass the character check.
 */
#include "platform/Storage.h"

#include <cstdlib>

#include "platform/StorageFile.h"

namespace platform {

namespace {

std::string fromEnvironment(const char* variable) {
    // Unset and empty variables both give an empty string, so folder() falls through either alike.
    const char* v = std::getenv(variable);
    return v ? std::string(v) : std::string();
}

}  // namespace

std::string Storage::folder() {
    std::string home = fromEnvironment("QUONDA_HOME");
    if (!home.empty()) return home;
    std::string data = fromEnvironment("XDG_DATA_HOME");
    if (!data.empty()) return data + "/quonda";
    return fromEnvironment("HOME") + "/.local/share/quonda";
}

bool Storage::isSafeName(std::string_view name) {
    // Dots pass the loop below, so these two names are refused whole; "a..b" is accepted.
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                        ch == '.' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<StorageFile> Storage::namedFile(const std::string& name) {
    if (!isSafeName(name)) return nullptr;
    // The folder is looked up afresh per call, and the disk is not touched yet.
    return std::make_shared<StorageFile>(folder(), name);
}

}  // namespace platform
