/*
 * Writes generated files below one root in three steps: prepare makes the folders and names a
 * temporary file, the caller fills it, and commit renames it into place and records the path.
 * Paths must be relative, since joining an absolute one would discard root_.
 */
#include "OutputFolder.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/PngFile.h"

namespace content {

OutputFolder::OutputFolder(std::string root) : root_(std::move(root)) {}

std::string OutputFolder::prepare(const std::string& path) const {
    const std::filesystem::path full = std::filesystem::path(root_) / path;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot make the folder of " + full.string() + ": " + ec.message());
    // The process id keeps two processes from sharing a temporary name, and staying in the same
    // folder lets the rename replace the target in one step.
    return full.string() + ".tmp" + std::to_string(getpid());
}

void OutputFolder::commit(const std::string& temporary, const std::string& path) {
    const std::string full = (std::filesystem::path(root_) / path).string();
    std::error_code ec;
    std::filesystem::rename(temporary, full, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error("cannot write " + full);
    }
    // Only files that reached their place are listed; a path written twice appears twice.
    written_.push_back(path);
}

void OutputFolder::text(const std::string& path, const std::string& bytes) {
    const std::string temporary = prepare(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late failure such as a full disk shows in the check
        // below, before the rename.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    commit(temporary, path);
}

void OutputFolder::png(const std::string& path, const Canvas& canvas) {
    const std::string temporary = prepare(path);
    platform::PngFile::write(temporary, canvas.toPixels());
    commit(temporary, path);
}

}  // namespace content
