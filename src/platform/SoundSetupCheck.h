#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Checks the codebooks of a sound file's set-up header before the decoder opens it.
//
// The decoder takes a codebook's sizes from the file: one of 0 dimensions makes it divide
// by zero, and one claiming millions of codeword lengths that the header has no bits for
// makes it read zeros for each of them, for seconds. Neither comes out of an encoder, so
// such a file is refused. The header is found as the decoder finds it: pages one after
// another from the start, packets split by the pages' lacing values, the third packet.
class SoundSetupCheck {
public:
    SoundSetupCheck() = delete;

    // False when a codebook of the set-up header cannot be decoded safely; true otherwise,
    // also when there is no set-up header to check (the decoder refuses such a file).
    static bool codebooksUsable(const std::vector<uint8_t>& file);
};

}  // namespace platform
