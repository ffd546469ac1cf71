#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace archivetest {

// One entry of an archive written by a test.
struct FixtureEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    bool link = false;  // marked as a symbolic link, its data the target
};

// Writes an archive of the entries at path, in order.
inline void writeZip(const std::string& path, const std::vector<FixtureEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + path);
    for (const FixtureEntry& e : entries) {
        zip_int64_t index = 0;
        if (!e.name.empty() && e.name.back() == '/' && e.data.empty()) {
            index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The library keeps the buffer until the archive is closed: copy it.
            void* copy = e.data.empty() ? nullptr : malloc(e.data.size());
            if (copy) memcpy(copy, e.data.data(), e.data.size());
            zip_source_t* src = zip_source_buffer(zip, copy, e.data.size(), 1);
            index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        }
        if (index < 0) throw std::runtime_error("cannot add " + e.name + ": " + zip_strerror(zip));
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (e.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

// The whole content of a file.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace archivetest
