#pragma once

#include <string>

#include "platform/Pixels.h"

namespace platform {

class PngFile {
public:
    // Writes the image as an RGBA PNG. Throws std::runtime_error naming the file when
    // the image is empty or any part of the write fails, so a failure never passes
    // for a written file.
    static void write(const std::string& path, const Pixels& image);
};

}  // namespace platform
