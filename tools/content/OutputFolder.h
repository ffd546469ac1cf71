#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace content {

// The folder the generated files go to. Every file is written to a temporary name beside
// its place and renamed over it, so that two builds generating into one folder at once,
// or a reader of the folder, never see half a file.
class OutputFolder {
public:
    explicit OutputFolder(std::string root);

    const std::string& root() const { return root_; }
    // Paths written so far, relative to the root, in the order written.
    const std::vector<std::string>& written() const { return written_; }

    // Writes the bytes to the path below the root, making its folders; throws
    // std::runtime_error naming the path when any step fails.
    void text(const std::string& path, const std::string& bytes);
    // Writes the canvas as an RGBA PNG.
    void png(const std::string& path, const Canvas& canvas);

private:
    std::string root_;
    std::vector<std::string> written_;

    std::string prepare(const std::string& path) const;
    void commit(const std::string& temporary, const std::string& path);
};

}  // namespace content
