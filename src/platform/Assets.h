#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Sound.h"
#include "platform/internal/BytesBlob.h"
#include "runtime/Dynamic.h"

namespace platform {

// Loads files by path on loader threads: blobs as they are, images decoded (PNG, JPEG) to
// pixels kept on the CPU, sounds (Ogg Vorbis) checked and kept compressed: effects are
// decoded in full before their first play (Sound.uncompress, on a loader thread through
// decodeSoundData), music while it plays. Each call returns at once; exactly one of its
// two continuations runs later on the main thread, when the frame loop pumps MainThread,
// never inside the call. Calls belong to the main thread.
//
// Paths come from data and mods, so they are confined: a path is relative to the base
// folder and must lie inside one of the roots (by default "data" and "mods" of the
// working folder). An absolute path, one that climbs out, or one whose real location (after
// links) is outside every root fails like a missing file, without being read.
class Assets {
public:
    // The most a file loaded whole (a model, a picture, a sound) may hold: 256 MB, above
    // the largest picture the decoder accepts (4096 x 4096, 64 MB as RGBA even stored
    // uncompressed) and the longest sound (about 190 MB at the highest Vorbis quality).
    // A larger file, or one that is no plain file, is refused unread; the refusal fails the
    // load with a line naming the file.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t(256) << 20;

    using Failed = std::function<void(const rt::Dynamic& error)>;

    static void loadBlobFromPath(const std::string& path, std::function<void(rt::Ref<internal::BytesBlob>)> done,
                                 Failed failed);
    // A readable image keeps its CPU copy of the pixels after the GPU upload.
    static void loadImageFromPath(const std::string& path, bool readable, std::function<void(rt::Ref<Image>)> done,
                                  Failed failed);
    static void loadSoundFromPath(const std::string& path, std::function<void(rt::Ref<Sound>)> done, Failed failed);
    // Decodes a loaded sound's compressed data on a loader thread; done gets the samples, or
    // null when the data decodes to more than the limits allow, on the main thread like the
    // continuation of a load (and counted as one in inFlight).
    static void decodeSoundData(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                std::function<void(std::shared_ptr<const std::vector<int16_t>>)> done);

    // The folder paths are relative to, and the folders (relative to it, or absolute)
    // that paths may reach.
    static void setRoots(const std::filesystem::path& base, std::vector<std::filesystem::path> roots);
    // Where a path leads, or nothing when it is refused.
    static std::optional<std::filesystem::path> resolve(const std::string& path);

    // Loads asked for whose continuation has not run yet.
    static int64_t inFlight();
    // Loads that reached a loader thread since the program started (refused paths never do).
    static int64_t filesRead();
};

}  // namespace platform
