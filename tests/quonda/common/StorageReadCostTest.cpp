#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/Storage.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "support/ScriptError.h"

// The largest single heap request made while a probe is armed: what a reader reserves from a
// count it was handed shows here, whether or not the bytes behind the count ever arrive. This
// file replaces the program's operator new, so no other file of this program may.
namespace {

std::atomic<bool> probeArmed{false};
std::atomic<size_t> largestRequest{0};

void noteRequest(size_t n) {
    if (!probeArmed.load(std::memory_order_relaxed)) return;
    size_t seen = largestRequest.load(std::memory_order_relaxed);
    while (n > seen && !largestRequest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
    noteRequest(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace quonda::common {
namespace {

// Arms the probe for one scope.
struct LargestRequestProbe {
    LargestRequestProbe() {
        largestRequest = 0;
        probeArmed = true;
    }
    ~LargestRequestProbe() { probeArmed = false; }
    size_t largest() const { return largestRequest.load(); }
};

class StorageReadCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    void TearDown() override { rt::Collector::collect(); }
};

// One level of a record whose only entry ("k") is an array of records declaring 65535 of
// them; the next level is the first of those records. The input ends inside the innermost.
std::vector<uint8_t> nestedForgedArrays(int levels) {
    std::vector<uint8_t> out;
    for (int i = 0; i < levels; ++i) {
        const uint8_t level[] = {0x01, 0x00, 'k', uint8_t(Data::ARRAY + Data::OBJECT), 0xFF, 0xFF};
        out.insert(out.end(), std::begin(level), std::end(level));
    }
    return out;
}

TEST_F(StorageReadCostTest, ForgedArrayCountsReserveNoMoreThanTheBytesLeft) {
    // Forty nested arrays each declaring 65535 records over six bytes of input a level:
    // reserving the declared counts would ask for a megabyte a level while the input lasts.
    const std::vector<uint8_t> bytes = nestedForgedArrays(40);
    auto record = rt::make<Storage>();
    auto in = rt::make<BytesInput>(bytes);
    size_t largest = 0;
    {
        LargestRequestProbe probe;
        testsupport::expectScriptError([&] { record->read(in.get()); }, "Eof");
        largest = probe.largest();
    }
    EXPECT_LT(largest, size_t(64) << 10);
}

TEST_F(StorageReadCostTest, AnArrayThatIsThereIsReadWhole) {
    // Three booleans under a count of three: the bound on the reservation drops nothing.
    const std::vector<uint8_t> bytes{0x01, 0x00, 'b', uint8_t(Data::ARRAY + Data::BOOLEAN), 0x03, 0x00, 1, 0,
                                     1,    0xFF, 0xFF};
    auto record = rt::make<Storage>();
    auto in = rt::make<BytesInput>(bytes);
    record->read(in.get());
    EXPECT_EQ(in->remaining(), 0u);
    const rt::Dynamic items = record->get(rt::String("b"))->getArray();
    ASSERT_TRUE(items.as<rt::ArrayBase>());
    EXPECT_EQ(items.as<rt::ArrayBase>()->length(), 3);
}

}  // namespace
}  // namespace quonda::common
