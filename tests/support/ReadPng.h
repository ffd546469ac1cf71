#pragma once

// Decodes a PNG for tests that check what the program wrote. The decoder is compiled
// privately into the including file; include this header from one file per binary.

#include <string>

#include "platform/Pixels.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testsupport {

// The file as RGBA pixels, or an empty image when it cannot be read.
inline platform::Pixels readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return {};
    platform::Pixels image(w, h);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, image.rgba().begin());
    stbi_image_free(data);
    return image;
}

}  // namespace testsupport
