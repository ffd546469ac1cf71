#include "platform/SoundSetupCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Bits lowest first, as the set-up header packs them.
class SetupWriter {
public:
    SetupWriter() : bytes_{5, 'v', 'o', 'r', 'b', 'i', 's'} {}

    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bit_) {
            if (bit_ % 8 == 0) bytes_.push_back(0);
            if (value >> i & 1) bytes_.back() |= uint8_t(1 << (bit_ % 8));
        }
    }
    // A codebook whose codeword lengths are all `length`, unordered and not sparse, with
    // the given lookup (its values all 0, 4 bits each).
    void codebook(uint32_t dimensions, uint32_t entries, int length, int lookup = 0, uint32_t values = 0) {
        bits(0x564342, 24);
        bits(dimensions, 16);
        bits(entries, 24);
        bits(0, 1);  // unordered
        bits(0, 1);  // not sparse
        for (uint32_t e = 0; e < entries; ++e) bits(uint32_t(length - 1), 5);
        bits(uint32_t(lookup), 4);
        if (lookup == 0) return;
        bits(0, 32), bits(0, 32);
        bits(3, 4);  // 4-bit values
        bits(0, 1);
        for (uint32_t v = 0; v < values; ++v) bits(0, 4);
    }
    // A codebook header claiming entries whose lengths never follow.
    void emptyCodebook(uint32_t entries, bool sparse) {
        bits(0x564342, 24);
        bits(1, 16);
        bits(entries, 24);
        bits(0, 1);
        bits(sparse, 1);
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    int bit_ = 0;
};

// One page: a lacing value per 255 bytes of each packet, and one below 255 to end it.
void page(Bytes& file, const std::vector<Bytes>& packets) {
    Bytes lacing, data;
    for (const Bytes& p : packets) {
        size_t left = p.size();
        for (; left >= 255; left -= 255) lacing.push_back(255);
        lacing.push_back(uint8_t(left));
        data.insert(data.end(), p.begin(), p.end());
    }
    const Bytes head{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), head.begin(), head.end());
    file.push_back(uint8_t(lacing.size()));
    file.insert(file.end(), lacing.begin(), lacing.end());
    file.insert(file.end(), data.begin(), data.end());
}

// A file of an identification packet on the first page, then the comment and set-up
// packets of `count` codebooks on the second.
Bytes soundFile(const SetupWriter& books, int count) {
    Bytes id(30, 0), comment{3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    Bytes setup = books.bytes();
    setup.insert(setup.begin() + 7, uint8_t(count - 1));  // the count comes before the books
    Bytes file;
    page(file, {id});
    page(file, {comment, setup});
    return file;
}

TEST(SoundSetupCheckTest, CodebooksTheDecoderCannotTakeSafelyAreRefused) {
    struct Case {
        const char* name;
        void (*write)(SetupWriter&);
        int count;
        bool usable;
    };
    const Case cases[] = {
        {"two entries of one bit", [](SetupWriter& w) { w.codebook(1, 2, 1); }, 1, true},
        {"no dimensions", [](SetupWriter& w) { w.codebook(0, 0, 1); }, 1, false},
        // r = 1 and (r + 1)^40 is far past the int range.
        {"lattice of 40 dimensions", [](SetupWriter& w) { w.codebook(40, 2, 1, 1, 1); }, 1, false},
        {"lattice of 4 dimensions", [](SetupWriter& w) { w.codebook(4, 16, 4, 1, 2); }, 1, true},
        {"a million lengths missing", [](SetupWriter& w) { w.emptyCodebook(1000000, false); }, 1, false},
        {"a million sparse flags missing", [](SetupWriter& w) { w.emptyCodebook(1000000, true); }, 1, false},
        // The walk over a lattice's values must land on the next codebook.
        {"no dimensions after a lattice",
         [](SetupWriter& w) {
             w.codebook(2, 4, 2, 1, 2);
             w.codebook(0, 0, 1);
         },
         2, false},
        // 512 lengths of 5 bits take 320 bytes: the packet spans lacing values of 255 and more.
        {"no dimensions after a long book",
         [](SetupWriter& w) {
             w.codebook(1, 512, 9);
             w.codebook(0, 0, 1);
         },
         2, false},
        // The decoder stops at a broken sync itself; what follows is not looked at.
        {"broken sync", [](SetupWriter& w) { w.bits(0x123456, 24); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWriter w;
        c.write(w);
        EXPECT_EQ(SoundSetupCheck::codebooksUsable(soundFile(w, c.count)), c.usable);
    }
}

TEST(SoundSetupCheckTest, FilesWithoutASetupHeaderAreLeftToTheDecoder) {
    for (const Bytes& file : {Bytes{}, Bytes{'O', 'g', 'g', 'S'}}) EXPECT_TRUE(SoundSetupCheck::codebooksUsable(file));
}

// The decoder reads a set-up packet the file cuts short as far as it goes (and zeros after
// it), so the check does too: a codebook of no dimensions in that part is refused.
TEST(SoundSetupCheckTest, ASetupPacketCutByTheFileEndIsCheckedAsFarAsItGoes) {
    SetupWriter w;
    w.codebook(0, 0, 1);
    Bytes cut = soundFile(w, 1);
    cut.resize(cut.size() - 4);  // the last page ends early
    EXPECT_FALSE(SoundSetupCheck::codebooksUsable(cut));
}

TEST(SoundSetupCheckTest, AnEncodedFileIsUsable) {
    std::ifstream in(std::string(PLATFORM_FIXTURES_DIR) + "/tone.ogg", std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(file.size(), 1000u);
    EXPECT_TRUE(SoundSetupCheck::codebooksUsable(file));
}

}  // namespace
}  // namespace platform
