/*
 * Gives scripts read-only access to an archive entry's listing; they cannot construct entries, and
 * index is not exposed to them.
 */
#include "game/ZipEntry.h"

#include "runtime/ClassBuilder.h"

namespace game {

void ZipEntry::reflect(rt::ClassBuilder<ZipEntry>& c) {
    c.name("ZipEntry")
        .noCtor()
        .fieldReadOnly("fileName", &ZipEntry::fileName)
        .fieldReadOnly("fileSize", &ZipEntry::fileSize)
        .fieldReadOnly("dataSize", &ZipEntry::dataSize)
        .fieldReadOnly("compressed", &ZipEntry::compressed);
}

}  // namespace game
