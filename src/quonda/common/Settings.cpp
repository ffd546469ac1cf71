/*
 * Ties a record of settings to a storage file and keeps one record per name. load returns the
 * known record or builds one, whose constructor reads the file at once. Changes then live in
 * memory until flush serialises the whole record and writes it back. The record of the game's own
 * file also has its ranged numbers brought inside after reading and before writing.
 */
#include "quonda/common/Settings.h"

#include <exception>
#include <utility>

#include "platform/Storage.h"
#include "platform/StorageFile.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/SettingRanges.h"
#include "quonda/common/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

rt::Ref<rt::StringMap> Settings::settings;
rt::Ref<Settings> Settings::game;

Settings::Settings(std::shared_ptr<platform::StorageFile> file) : file_(std::move(file)) {
    readFile();
}

void Settings::readFile() {
    // With no file, or no bytes from it, the record simply starts empty.
    if (!file_) return;
    auto bytes = file_->read();
    if (!bytes) return;
    auto input = rt::make<BytesInput>(std::move(*bytes));
    try {
        read(input.get());
    } catch (...) {
        Utils::printExceptionTrace(rt::currentErrorValue());
        // What was read stays in the record; the damaged file is kept for the player
        // before the next flush replaces it.
        file_->keepAside();
    }
    // Runs after a failed read as well, on the entries that arrived before the failure.
    if (isGameFile()) SettingRanges::bringInside(*this, true);
}

bool Settings::isGameFile() const {
    return file_ && file_->name() == kGameFile;
}

rt::Ref<Settings> Settings::load(const rt::String& name) {
    // The map holds a reference to its records, so a second load of a name gives the same object,
    // unflushed changes included. If a script removes the entry, the next load reads the file
    // afresh.
    if (!settings) settings = rt::make<rt::StringMap>();
    if (auto* known = settings->get(name).as<Settings>()) return rt::Ref<Settings>(known);
    auto file = platform::Storage::namedFile(name.str());
    // Thrown before anything is stored, so a refused name leaves no entry in the map.
    if (!file) rt::throwError("Invalid storage file name: " + name.str());
    auto record = rt::make<Settings>(std::move(file));
    settings->set(name, rt::Dynamic(record));
    return record;
}

void Settings::flush() {
    // A script may have stored any number since the file was read.
    if (isGameFile()) SettingRanges::bringInside(*this, false);
    // The record is serialised in full before the file is touched. Without a file the bytes are
    // dropped.
    auto output = rt::make<BytesOutput>();
    write(output.get());
    if (file_) file_->write(output->getBytes());
}

// Flushes at once, so the file is emptied of its entries too and not just the record in memory.
void Settings::clear() {
    Storage::clear();
    flush();
}

rt::String Settings::fileName() const {
    return file_ ? rt::String(file_->name()) : rt::String();
}

// Scripts cannot construct a record and get one through load, which keeps the one-per-name rule. A
// write to "__file" goes to ignoreFileWrite.
void Settings::reflect(rt::ClassBuilder<Settings>& c) {
    c.name("com.brellwick.quonda.common.Settings")
        .parent<Storage>()
        .noCtor()
        .staticField("settings", &Settings::settings)
        .staticMethod("load", &Settings::load)
        .method("flush", &Settings::flush)
        .method("clear", &Settings::clear)
        .computedField("__file", &Settings::fileName, &Settings::ignoreFileWrite);
}

}  // namespace quonda::common
