#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace game {

// One entry of a mod archive as the archive's directory describes it. The data stays in
// the archive until ZipArchive reads it, so a listing costs no inflating.
class ZipEntry : public rt::RefObj {
    RT_CLASS(ZipEntry)
public:
    rt::String fileName;
    // Declared sizes; the inflated one is only trusted as far as the archive's caps allow.
    double fileSize = 0;
    double dataSize = 0;
    bool compressed = false;
    int32_t index = 0;  // position in the archive's directory

    ZipEntry() = default;
    // Whether the entry carries something to write: folder entries and empty files do not.
    bool hasData() const { return fileSize > 0 && dataSize > 0; }
};

}  // namespace game
