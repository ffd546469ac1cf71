#include "platform/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

// The encoder's only instance in the program; its functions stay private to this file
// so that another module bundling the same encoder cannot clash with it at link time.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

struct Sink {
    std::FILE* file;
    bool failed = false;
};

void writeChunk(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (sink->failed || size <= 0) return;
    if (std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size)) sink->failed = true;
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("cannot write " + path + ": " + why);
}

}  // namespace

void PngFile::write(const std::string& path, const Pixels& image) {
    if (image.empty()) fail(path, "empty image");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) fail(path, std::strerror(errno));
    Sink sink{file};
    int encoded = stbi_write_png_to_func(writeChunk, &sink, image.width(), image.height(), 4, image.rgba().data(),
                                         image.width() * 4);
    // fclose flushes: a full disk shows up here, not in fwrite.
    bool closed = std::fclose(file) == 0;
    if (encoded && !sink.failed && closed) return;
    // A partial file must not pass for a picture (devices and the like are left alone).
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    fail(path, encoded ? "write error" : "PNG encoding failed");
}

}  // namespace platform
