/*
 * Shared support for the fuzz targets: the list they register in, the report of a broken
 * invariant, the engine's one-time setup, scratch folders and the reader that splits an input into
 * pieces. A target calls setUpEngine before it touches engine classes. The target list, the
 * throw-or-abort flag and the folder list are state of the whole process and outlive a single
 * input.
 */
#include "FuzzTarget.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Register.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/text/Register.h"
#include "quonda/ui/Register.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::fuzz {

namespace {

// Built on first use, because addTarget runs from static initialisers in other source files, which
// may come before this file's own statics.
std::vector<Target>& targetList() {
    static std::vector<Target> list;
    return list;
}

}  // namespace

const std::vector<Target>& targets() {
    return targetList();
}

// The result exists so that a static bool's initialiser can make the call.
bool addTarget(const char* name, TargetFunction run) {
    targetList().push_back({name, run});
    return true;
}

namespace {
bool throwsOnBrokenInvariant = false;
}  // namespace

void throwOnBrokenInvariant(bool on) {
    throwsOnBrokenInvariant = on;
}

void invariantBroken(const char* target, const std::string& what) {
    if (throwsOnBrokenInvariant) throw BrokenInvariant(std::string(target) + ": " + what);
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what.c_str());
    std::fflush(stderr);
    std::abort();
}

void setUpEngine() {
    static std::once_flag once;
    // The engine's modules, in the game's order; the readers under fuzz reach no game class.
    std::call_once(once, [] {
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        platform::graphics4::registerClasses();
        common::registerClasses();
        common::mutable_::registerClasses();
        event::registerClasses();
        quonda::registerClasses();
        renderer::registerClasses();
        display::registerClasses();
        text::registerClasses();
        voxels::renderer::registerClasses();
        voxels::world::registerClasses();
        voxels::animation::registerClasses();
        ui::registerClasses();
    });
    // Outside the call_once, so each call silences the trace again even if another output was set
    // since.
    common::TraceOutput::set(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
}

namespace {

std::vector<std::filesystem::path>& scratchFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// The error code keeps a failed removal from throwing inside an exit handler, which would
// terminate the process.
void removeScratchFolders() {
    std::error_code ec;
    for (const auto& folder : scratchFolders()) std::filesystem::remove_all(folder, ec);
}

}  // namespace

std::filesystem::path scratchFolder(const std::string& name) {
    // The test itself constructs the list before atexit registers the handler, so at exit the
    // handler runs before the list is destroyed.
    if (scratchFolders().empty()) std::atexit(removeScratchFolders);
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's folders.
    std::filesystem::path folder = base / ("quonda-fuzz-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    scratchFolders().push_back(folder);
    return folder;
}

std::string_view FuzzInput::bytes(size_t maxLength) {
    // With 10 bytes, position 8 and maxLength 24, n is 2. The view points into the input itself,
    // so it must not outlive it.
    const size_t n = std::min(maxLength, size_ - std::min(pos_, size_));
    std::string_view out(reinterpret_cast<const char*>(data_) + pos_, n);
    pos_ += n;
    return out;
}

std::string_view FuzzInput::rest() {
    return bytes(size_);
}

}  // namespace quonda::fuzz
