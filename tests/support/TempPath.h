#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A path in the temporary folder that no other test process (another build tree, a
// parallel run) uses at the same time.
inline std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("quonda-" + std::to_string(getpid()) + "-" + name)).string();
}

}  // namespace testsupport
