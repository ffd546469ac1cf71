#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "support/ScriptError.h"

namespace quonda::common {
namespace {

// Both ways of laying out a value give the same little-endian bytes: the copy this machine
// takes, and the byte-by-byte path a machine of the other order would take.
TEST(BytesStreamTest, BothByteOrderPathsLayOutTheSameLittleEndianBytes) {
    struct Case {
        uint64_t bits;
        int count;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {0xAB, 1, {0xAB}},
        {0xFFFF, 2, {0xFF, 0xFF}},
        {0x123456, 3, {0x56, 0x34, 0x12}},
        {0xFFFFFFFF, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x3FF0000000000000ull, 8, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {0xA1B2C3D4, 2, {0xD4, 0xC3}},  // only the low bytes
    };
    for (const Case& c : cases)
        for (std::endian order : {std::endian::little, std::endian::big}) {
            std::vector<uint8_t> at(size_t(c.count), 0x5A);
            BytesOutput::storeLittle(at.data(), c.bits, c.count, order);
            EXPECT_EQ(at, c.bytes) << c.bits << " " << (order == std::endian::little ? "copied" : "by bytes");
        }

    const std::vector<uint16_t> values = {0x0001, 0xFF00, 0x1234, 0xFFFF, 0};
    const std::vector<uint8_t> bytes = {0x01, 0x00, 0x00, 0xFF, 0x34, 0x12, 0xFF, 0xFF, 0, 0};
    for (std::endian order : {std::endian::little, std::endian::big}) {
        std::vector<uint8_t> laid(bytes.size());
        BytesOutput::storeLittle16(laid.data(), values, order);
        EXPECT_EQ(laid, bytes);
        std::vector<uint16_t> back(values.size());
        BytesInput::loadLittle16(back, bytes.data(), order);
        EXPECT_EQ(back, values);
    }
}

TEST(BytesStreamTest, RunsOfUInt16AreTheBytesOfTheirValuesOneByOne) {
    const std::vector<uint16_t> values = {7, 0xFFFF, 0x8001, 300};
    auto single = rt::make<BytesOutput>();
    single->writeByte(9);
    for (uint16_t v : values) single->writeUInt16(v);
    auto run = rt::make<BytesOutput>();
    run->writeByte(9);
    run->writeUInt16s(values);
    run->writeUInt16s({});
    EXPECT_EQ(run->getBytes(), single->getBytes());

    auto in = rt::make<BytesInput>(run->getBytes());
    EXPECT_EQ(in->readByte(), 9);
    std::vector<uint16_t> back(values.size());
    in->readUInt16s(back);
    EXPECT_EQ(back, values);
    EXPECT_EQ(in->remaining(), 0u);

    // A run longer than what is left reads nothing of it.
    auto cut = rt::make<BytesInput>(std::vector<uint8_t>{1, 2, 3});
    std::vector<uint16_t> two(2, 0x5A5A);
    testsupport::expectScriptError([&] { cut->readUInt16s(two); }, "Eof");
    EXPECT_EQ(cut->position(), 0u);
    EXPECT_EQ(two, (std::vector<uint16_t>(2, 0x5A5A)));
    EXPECT_EQ(cut->readUInt16(), 0x0201);
}

// A length is filled in over its placeholder once what it measures follows it; a failed
// record is cut off again.
TEST(BytesStreamTest, ALengthGoesOverItsPlaceholderAndAFailedTailIsCutOff) {
    auto out = rt::make<BytesOutput>();
    out->writeByte(1);
    out->writeUInt24(0);
    out->writeUInt16(0xBEEF);
    out->setUInt24(1, 0x0A0B0C);
    EXPECT_EQ(out->getBytes(), (std::vector<uint8_t>{1, 0x0C, 0x0B, 0x0A, 0xEF, 0xBE}));
    testsupport::expectScriptError([&] { out->setUInt24(4, 1); }, "OutsideBounds");  // two bytes from 4 on
    testsupport::expectScriptError([&] { out->setUInt24(0, 1 << 24); }, "Overflow");
    out->truncate(9);
    EXPECT_EQ(out->size(), 6u);
    out->truncate(1);
    EXPECT_EQ(out->getBytes(), (std::vector<uint8_t>{1}));
}

// An input over bytes kept elsewhere reads them in place, up to their end and no further.
TEST(BytesStreamTest, AnInputOverBytesInPlaceEndsWhereTheyEnd) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    BytesInput in{std::span<const uint8_t>(bytes.data(), 4)};
    EXPECT_EQ(in.readUInt24(), 0x030201);
    EXPECT_EQ(in.remaining(), 1u);
    testsupport::expectScriptError([&] { in.readUInt16(); }, "Eof");
    EXPECT_EQ(in.readByte(), 4);
    BytesInput none{std::span<const uint8_t>()};
    testsupport::expectScriptError([&] { none.readByte(); }, "Eof");
}

}  // namespace
}  // namespace quonda::common
