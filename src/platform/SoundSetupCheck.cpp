#include "platform/SoundSetupCheck.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kPageHeader = 27;  // up to the lacing values
constexpr int kSetupPacket = 2;     // identification, comment, set-up

// The bytes of the packet numbered `wanted` (from 0), joined across pages. When the file ends
// before the packet does, the part that is there: the decoder reads that part too (and zeros
// after it), so a cut file must be checked as far as it goes.
std::vector<uint8_t> packetOf(const std::vector<uint8_t>& file, int wanted) {
    std::vector<uint8_t> packet;
    int index = 0;
    size_t at = 0;
    while (at + kPageHeader <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0) {
        const size_t segments = file[at + 26];
        size_t data = at + kPageHeader + segments;
        if (data > file.size()) break;
        for (size_t s = 0; s < segments; ++s) {
            const size_t length = file[at + kPageHeader + s];
            if (data + length > file.size()) {
                if (index == wanted) packet.insert(packet.end(), file.begin() + data, file.end());
                return packet;
            }
            if (index == wanted) packet.insert(packet.end(), file.begin() + data, file.begin() + data + length);
            data += length;
            if (length < 255 && index++ == wanted) return packet;
        }
        at = data;
    }
    return packet;
}

// Bits of a packet, lowest first; past its end they read as zeros, as in the decoder.
class PacketBits {
public:
    PacketBits(const std::vector<uint8_t>& bytes, size_t startByte) : bytes_(bytes), bit_(startByte * 8) {}

    uint32_t read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit_)
            if (bit_ / 8 < bytes_.size() && (bytes_[bit_ / 8] >> (bit_ % 8) & 1)) value |= uint32_t{1} << i;
        return value;
    }
    uint64_t left() const { return bit_ < bytes_.size() * 8 ? bytes_.size() * 8 - bit_ : 0; }
    bool ended() const { return left() == 0; }

private:
    const std::vector<uint8_t>& bytes_;
    uint64_t bit_;
};

int bitsFor(uint32_t n) {
    int bits = 0;
    for (; n; n >>= 1) ++bits;
    return bits;
}

enum class Book { Usable, Unsafe, Unreadable };

// Codewords of 31 or 32 bits are legal in the format but never written by encoders; the
// decoder's search masks a codeword with (1 << length) - 1 in an int, which overflows there.
constexpr int kLongestCodeword = 31;

// The number of values of a lookup of type 1 (the largest r with r^dimensions <= entries),
// worked out with the decoder's own steps in its own precision, so that both read the same
// bits after it. Those steps turn the powers r^dimensions and (r+1)^dimensions into ints:
// a power past the int range (a few dozen dimensions do it) is refused before the decoder
// converts it.
Book latticeValues(uint32_t entries, uint32_t dimensions, uint64_t& values) {
    constexpr double kIntMax = 2147483647.0;
    const float root = std::floor(
        std::exp(static_cast<float>(std::log(static_cast<float>(entries))) / static_cast<float>(dimensions)));
    if (!(root <= kIntMax)) return Book::Unsafe;
    auto r = static_cast<int64_t>(root);
    const double above = std::floor(std::pow(static_cast<float>(r) + 1, dimensions));
    if (above > kIntMax) return Book::Unsafe;
    if (above <= entries) ++r;
    if (std::pow(static_cast<float>(r) + 1, dimensions) <= entries) return Book::Unreadable;
    const double at = std::floor(std::pow(static_cast<float>(r), dimensions));
    if (at > kIntMax) return Book::Unsafe;
    if (at > entries || r == 0) return Book::Unreadable;
    values = static_cast<uint64_t>(r);
    return Book::Usable;
}

// Reads one codebook, telling whether the decoder can take it.
Book readCodebook(PacketBits& bits) {
    if (bits.read(24) != 0x564342) return Book::Unreadable;  // the decoder refuses it
    const uint32_t dimensions = bits.read(16);
    const uint32_t entries = bits.read(24);
    if (dimensions == 0) return Book::Unsafe;
    const bool ordered = bits.read(1);
    if (ordered) {
        uint32_t entry = 0;
        for (int length = bits.read(5) + 1; entry < entries; ++length) {
            if (length >= 32) return Book::Unreadable;
            const uint32_t run = bits.read(bitsFor(entries - entry));
            if (run > 0 && length >= kLongestCodeword) return Book::Unsafe;
            entry += run;
        }
        if (entry > entries) return Book::Unreadable;
    } else {
        const bool sparse = bits.read(1);
        // A length takes 5 bits, a sparse entry at least its flag bit.
        if (uint64_t{entries} * (sparse ? 1 : 5) > bits.left()) return Book::Unsafe;
        bool tooLong = false;
        for (uint32_t e = 0; e < entries; ++e)
            if (!sparse || bits.read(1)) {
                const int length = static_cast<int>(bits.read(5)) + 1;
                tooLong = tooLong || length >= kLongestCodeword;
            }
        if (tooLong) return Book::Unsafe;
    }
    const uint32_t lookup = bits.read(4);
    if (lookup > 2) return Book::Unreadable;
    if (lookup > 0) {
        bits.read(32), bits.read(32);
        const int valueBits = static_cast<int>(bits.read(4)) + 1;
        bits.read(1);
        uint64_t values = uint64_t{entries} * dimensions;
        if (lookup == 1) {
            const Book lattice = latticeValues(entries, dimensions, values);
            if (lattice != Book::Usable) return lattice;
        }
        if (values == 0) return Book::Unreadable;
        if (values * valueBits > bits.left()) return Book::Unreadable;
        for (uint64_t v = 0; v < values; ++v) bits.read(valueBits);
    }
    return Book::Usable;
}

}  // namespace

bool SoundSetupCheck::codebooksUsable(const std::vector<uint8_t>& file) {
    const std::vector<uint8_t> setup = packetOf(file, kSetupPacket);
    static const uint8_t kSetupHeader[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    if (setup.size() < sizeof kSetupHeader || std::memcmp(setup.data(), kSetupHeader, sizeof kSetupHeader) != 0)
        return true;
    PacketBits bits(setup, sizeof kSetupHeader);
    const uint32_t count = bits.read(8) + 1;
    for (uint32_t i = 0; i < count; ++i) {
        const Book book = readCodebook(bits);
        if (book == Book::Unsafe) return false;
        if (book == Book::Unreadable) return true;  // the decoder stops at the same place
    }
    return true;
}

}  // namespace platform
