/*
 * Pins the byte format of a record by filling entries, comparing the written bytes as hex text,
 * and reading that text back. An entry is a two-byte little-endian key length, the key, one type
 * code byte and a payload; FF FF in place of a key length closes the record. The helpers convert
 * between records, bytes and text, so a test can state its input and its expectation in the same
 * notation. Later tests cover the events a read sends, the nesting limit, cut and forged input,
 * and values that a write refuses. The fixture registers the classes before a test and runs the
 * collector after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::common {
namespace {

using testsupport::expectScriptError;

// Gives upper-case pairs with one space between them: {0x01, 0xFF} becomes "01 FF" and an empty
// vector becomes "". Golden strings are compared character by character, so case and spacing are
// part of the contract.
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        // Two digits, a space and the terminating zero fill the four chars exactly.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    // Drops the last separator; pop_back on an empty string would be undefined, hence the test.
    if (!out.empty()) out.pop_back();
    return out;
}

std::vector<uint8_t> unhex(const std::string& text) {
    std::vector<uint8_t> out;
    // Steps over two digits and one separator, so pairs must be exactly one character apart. A
    // trailing space does no harm: "FF FF " has size 6, and the loop ends after i = 3.
    for (size_t i = 0; i < text.size(); i += 3)
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string written(Storage& record) {
    auto out = rt::make<BytesOutput>();
    record.write(out.get());
    return hex(out->getBytes());
}

// Expects the text to hold one whole record and nothing after it. Leftover bytes are reported
// along with the text, but the record is still returned; an error thrown by the read passes on to
// the caller.
rt::Ref<Storage> readBack(const std::string& bytes) {
    auto record = rt::make<Storage>();
    auto in = rt::make<BytesInput>(unhex(bytes));
    record->read(in.get());
    EXPECT_EQ(in->remaining(), 0u) << bytes;
    return record;
}

rt::Ref<Bytes> bytesOf(std::vector<uint8_t> b) {
    return rt::make<Bytes>(std::move(b));
}

class StorageFormatTest : public ::testing::Test {
protected:
    // Runs before each test, so both registrations must bear being repeated within one process.
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    // Records and their entries hold each other; the collector takes them back.
    void TearDown() override { rt::Collector::collect(); }
};

// Every type code's bytes, with the worked examples of the format among them.
TEST_F(StorageFormatTest, EachCodeWritesItsGoldenBytesAndReadsBack) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture; whatever a case
        // needs is built inside its body.
        void (*fill)(Data&);
        const char* bytes;  // one entry under its key, then the record's end mark
        // The text of the value after reading back, which may differ from what was put in: 0.1
        // stored as a float reads as 0.100000001490116, and a bare array code reads as null.
        const char* readsAs;
    };
    // An array's code is 7 plus the code of its elements: setArray(1) writes 08, setArray(6)
    // writes 0D, and setArray(14) writes 15 hex, which is 21. String lengths count bytes, not
    // characters, so "h" with a two-byte e-acute has length 03 00.
    const Case cases[] = {
        {"integer", [](Data& d) { d.setInt(rt::Dynamic(1)); }, "01 00 61 01 01 00 00 00 FF FF", "1"},
        {"integer -1", [](Data& d) { d.setInt(rt::Dynamic(-1)); }, "01 00 61 01 FF FF FF FF FF FF", "-1"},
        {"float 0.5", [](Data& d) { d.setFloat(rt::Dynamic(0.5)); }, "01 00 61 02 00 00 00 3F FF FF", "0.5"},
        {"float 0.1 in single precision", [](Data& d) { d.setFloat(rt::Dynamic(0.1)); },
         "01 00 61 02 CD CC CC 3D FF FF", "0.100000001490116"},
        {"string null", [](Data& d) { d.setString({}); }, "01 00 61 03 FF FF FF FF", "null"},
        {"string empty", [](Data& d) { d.setString(rt::Dynamic("")); }, "01 00 61 03 00 00 FF FF", ""},
        {"string h e-acute", [](Data& d) { d.setString(rt::Dynamic("h\xC3\xA9")); }, "01 00 61 03 03 00 68 C3 A9 FF FF",
         "h\xC3\xA9"},
        {"boolean true", [](Data& d) { d.setBool(rt::Dynamic(true)); }, "01 00 61 04 01 FF FF", "true"},
        {"boolean false", [](Data& d) { d.setBool(rt::Dynamic(false)); }, "01 00 61 04 00 FF FF", "false"},
        {"bytes",
         [](Data& d) {
             // A byte buffer's length takes three bytes, 02 00 00 here, where strings and array
             // counts take two.
             d.setBytes(rt::Dynamic(bytesOf({0xAA, 0xBB})));
         },
         "01 00 61 05 02 00 00 AA BB FF FF", "\xAA\xBB"},
        {"object", [](Data& d) { d.setObject()->get("b")->setBool(rt::Dynamic(true)); },
         "01 00 61 06 01 00 62 04 01 FF FF FF FF", "{ b => true }"},
        {"array code alone", [](Data& d) { d.setArray(0, rt::Dynamic(rt::makeArray())); }, "01 00 61 07 FF FF", "null"},
        {"integers",
         [](Data& d) {
             // The count 02 00 comes first, then four bytes an element. The FF FF FF FF of -1 runs
             // into the end mark FF FF, which the reader tells apart only by having counted the
             // elements.
             d.setArray(1, rt::Dynamic(rt::makeArray({rt::Dynamic(5), rt::Dynamic(-1)})));
         },
         "01 00 61 08 02 00 05 00 00 00 FF FF FF FF FF FF", "[5,-1]"},
        {"floats", [](Data& d) { d.setArray(2, rt::Dynamic(rt::makeArray({rt::Dynamic(0.5)}))); },
         "01 00 61 09 01 00 00 00 00 3F FF FF", "[0.5]"},
        {"strings with a null",
         [](Data& d) {
             // "x" is 01 00 78 and the null is the length FF FF with no bytes behind it; the last
             // FF FF ends the record.
             d.setArray(3, rt::Dynamic(rt::makeArray({rt::Dynamic("x"), {}})));
         },
         "01 00 61 0A 02 00 01 00 78 FF FF FF FF", "[x,null]"},
        {"booleans",
         [](Data& d) {
             d.setArray(4, rt::Dynamic(rt::makeArray({rt::Dynamic(true), rt::Dynamic(false)})));
         },
         "01 00 61 0B 02 00 01 00 FF FF", "[true,false]"},
        {"byte buffers", [](Data& d) { d.setArray(5, rt::Dynamic(rt::makeArray({rt::Dynamic(bytesOf({7}))}))); },
         "01 00 61 0C 01 00 01 00 00 07 FF FF", "[\x07]"},
        {"records",
         [](Data& d) {
             auto r = rt::make<Storage>();
             r->get("i")->setInt(rt::Dynamic(2));
             // The first record closes with its own FF FF, the empty one consists of nothing but
             // FF FF, and the third pair closes the outer record.
             d.setArray(6, rt::Dynamic(rt::makeArray({rt::Dynamic(r), rt::Dynamic(rt::make<Storage>())})));
         },
         "01 00 61 0D 02 00 01 00 69 01 02 00 00 00 FF FF FF FF FF FF", "[{ i => 2 },{}]"},
        {"double 1", [](Data& d) { d.setDouble(rt::Dynamic(1.0)); }, "01 00 61 0E 00 00 00 00 00 00 F0 3F FF FF", "1"},
        {"double 0.1 kept whole", [](Data& d) { d.setDouble(rt::Dynamic(0.1)); },
         "01 00 61 0E 9A 99 99 99 99 99 B9 3F FF FF", "0.1"},
        {"array of doubles: code alone",
         [](Data& d) { d.setArray(14, rt::Dynamic(rt::makeArray({rt::Dynamic(1.5)}))); }, "01 00 61 15 FF FF", "null"},
    };
    for (const auto& c : cases) {
        auto record = rt::make<Storage>();
        c.fill(*record->get("a"));
        ASSERT_EQ(written(*record), c.bytes) << c.what;
        auto back = readBack(c.bytes);
        auto entry = back->get("a");
        // The type is compared apart from the text because two different codes can both read as
        // "null", such as a null string and the bare array code.
        EXPECT_EQ(entry->type_, record->get("a")->type_) << c.what;
        EXPECT_EQ(rt::toText(entry->asDynamic()).str(), c.readsAs) << c.what;
        // Writing what was read must give the same bytes again, so a float that lost precision on
        // the first write loses nothing more on the second.
        EXPECT_EQ(written(*back), c.bytes) << c.what;
    }
}

TEST_F(StorageFormatTest, TheWorkedEntriesOfOtherKeys) {
    // Keys other than "a", as the worked examples give them.
    auto record = rt::make<Storage>();
    record->get("s")->setString({});
    EXPECT_EQ(written(*record), "01 00 73 03 FF FF FF FF");
    // Emptying "s" leaves its entry in the record, yet the next write holds "o" alone, since
    // entries without data are skipped.
    record->get("s")->deleteData();
    record->get("o")->setObject()->get("b")->setBool(rt::Dynamic(true));
    EXPECT_EQ(written(*record), "01 00 6F 06 01 00 62 04 01 FF FF FF FF");
}

TEST_F(StorageFormatTest, EmptyEntriesAreNotWrittenAndReadingEmptiesFirst) {
    auto record = rt::make<Storage>();
    EXPECT_EQ(written(*record), "FF FF");
    // Asking for "x" makes an entry with no data; "y" gets there by being set and then deleted.
    // Neither may leave a trace in the output.
    record->get("x");
    record->get("y")->setInt(rt::Dynamic(3));
    record->get("y")->deleteData();
    EXPECT_EQ(written(*record), "FF FF");

    record->get("y")->setInt(rt::Dynamic(3));
    auto in = rt::make<BytesInput>(unhex("FF FF"));
    record->read(in.get());
    EXPECT_TRUE(record->isEmpty());
    EXPECT_EQ(record->entries().size(), 2u);  // still listed
}

TEST_F(StorageFormatTest, ReadingTellsEachEntryTwiceAtMost) {
    auto record = readBack("01 00 61 01 01 00 00 00 01 00 62 01 02 00 00 00 FF FF");
    std::vector<std::string> heard;
    record->addEventListener(
        rt::String("updated"), rt::makeFunction([&](rt::Args a) {
            auto* e = a[0].as<event::ObjectEvent>();
            // The event's object is the value before the change, so "b:2" means that b held 2 and
            // has just lost it.
            heard.push_back(rt::toText(rt::readMember(a[0], "id", false)).str() + ":" + rt::toText(e->object).str());
            return rt::Dynamic();
        }));
    // Sets b to 5 and c to 6. Entry b held 2 before, so it is heard twice: once when emptied and
    // once when read.
    auto in = rt::make<BytesInput>(unhex("01 00 62 01 05 00 00 00 01 00 63 01 06 00 00 00 FF FF"));
    record->read(in.get());
    // Emptied first (a and b heard going to null), then each entry read is heard from null.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:2", "b:null", "c:null"}));
}

// A listener may drop the very entry being read from the record's map; the read still
// finishes on a live entry and goes on with the next key.
TEST_F(StorageFormatTest, AListenerMayDropTheEntryBeingRead) {
    auto record = rt::make<Storage>();
    auto dropped = record->get("b");
    // Lets go of the test's own reference, which would otherwise keep the entry alive after the
    // map is cleared and hide the case under test.
    dropped = nullptr;
    bool cleared = false;
    record->addEventListener(rt::String("updated"), rt::makeFunction([&](rt::Args) {
                                 // Clears on the first event only. A second clearing, on the event
                                 // for "c", would drop that entry too, and the check for 6 below
                                 // would find a new empty one.
                                 if (std::exchange(cleared, true)) return rt::Dynamic();
                                 rt::callMethod(rt::readMember(rt::Dynamic(record), "__data", false), "clear", {});
                                 return rt::Dynamic();
                             }));
    auto in = rt::make<BytesInput>(unhex("01 00 62 01 05 00 00 00 01 00 63 01 06 00 00 00 FF FF"));
    record->read(in.get());
    EXPECT_EQ(in->remaining(), 0u);
    EXPECT_EQ(record->get("c")->getInt().asInt(), 6);
}

TEST_F(StorageFormatTest, NestedRecordsEndWhereTheyStarted) {
    auto record = rt::make<Storage>();
    auto deep = record->get("o")->setObject()->get("p")->setObject()->get("q")->setObject();
    deep->get("v")->setString(rt::Dynamic("deep"));
    record->get("after")->setInt(rt::Dynamic(9));
    auto out = rt::make<BytesOutput>();
    record->write(out.get());
    // A read that ran past the outer end mark would swallow part of this number, and one that
    // stopped early would leave an end mark in front of it.
    out->writeInt32(0x12345678);  // what the caller writes next
    auto in = rt::make<BytesInput>(out->getBytes());
    auto back = rt::make<Storage>();
    back->read(in.get());
    EXPECT_EQ(in->readInt32(), 0x12345678);
    auto q = back->get("o")->getObject()->get("p")->getObject()->get("q")->getObject();
    EXPECT_EQ(q->get("v")->getString().str(), "deep");
    EXPECT_EQ(back->get("after")->getInt().asInt(), 9);
}

TEST_F(StorageFormatTest, NestingIsLimitedBothWays) {
    // A crafted input nests records far deeper than anything writes: refused with the
    // stream's overflow error instead of exhausting the stack.
    std::string deep;
    // Each round opens one more record under the key "o" (6F) with the object code 06.
    for (int i = 0; i < 100000; ++i) deep += "01 00 6F 06 ";
    deep += "FF FF";
    auto record = rt::make<Storage>();
    auto in = rt::make<BytesInput>(unhex(deep));
    expectScriptError([&] { record->read(in.get()); }, "Overflow");

    // The limit itself: 64 records, one inside the other, read and write; 65 do neither.
    auto build = [](int levels) {
        auto top = rt::make<Storage>();
        rt::Ref<Storage> r = top;
        // The top record counts as level one, so the loop starts at 1: build(64) adds 63 records
        // beneath it.
        for (int i = 1; i < levels; ++i) r = r->get("o")->setObject();
        return top;
    };
    auto fits = rt::make<BytesOutput>();
    build(Storage::kMaxDepth)->write(fits.get());
    auto fitsIn = rt::make<BytesInput>(fits->getBytes());
    rt::make<Storage>()->read(fitsIn.get());
    expectScriptError([&] { build(Storage::kMaxDepth + 1)->write(rt::make<BytesOutput>().get()); }, "Overflow");
    std::string tooDeep;
    // For 65 records this writes 64 openings, as the outermost needs none, while the loop after it
    // writes 65 end marks, one for each record. The input is therefore well formed and fails for
    // its depth alone.
    for (int i = 1; i < Storage::kMaxDepth + 1; ++i) tooDeep += "01 00 6F 06 ";
    for (int i = 0; i < Storage::kMaxDepth + 1; ++i) tooDeep += "FF FF ";
    tooDeep.pop_back();
    auto tooDeepIn = rt::make<BytesInput>(unhex(tooDeep));
    expectScriptError([&] { rt::make<Storage>()->read(tooDeepIn.get()); }, "Overflow");

    // A record that holds itself (made by name) is no endless walk either.
    auto loop = rt::make<Storage>();
    // Stores the record in its own entry, so that each step down arrives at the same record again.
    // Writing, viewing and copying all walk nested records, and each has to stop at a limit.
    loop->get("self")->store(Data::OBJECT, rt::Dynamic(loop));
    expectScriptError([&] { loop->write(rt::make<BytesOutput>().get()); }, "Overflow");
    expectScriptError([&] { loop->asDynamic(); }, "Overflow");
    expectScriptError([&] { rt::make<Storage>()->copy(loop.get()); }, "Overflow");
    loop->get("self")->deleteData();  // let it go
}

TEST_F(StorageFormatTest, CutInputKeepsWhatWasReadAndLeavesTheCutEntryEmpty) {
    // "a" = INTEGER 1 (8 bytes), then "b" = OBJECT holding "c" = STRING "hi" (14 bytes).
    const std::vector<uint8_t> whole = unhex("01 00 61 01 01 00 00 00 01 00 62 06 01 00 63 03 02 00 68 69 FF FF FF FF");
    // Even a cut at 22, after both entries are complete, must fail, because the outer end mark is
    // still missing.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        auto record = rt::make<Storage>();
        auto in = rt::make<BytesInput>(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        expectScriptError([&] { record->read(in.get()); }, "Eof");
        // Entry "a" takes up bytes 0 to 7, so it is there from a cut of 8 on; with 7 bytes its
        // integer lacks the last byte.
        EXPECT_EQ(record->get("a")->hasData(), cut >= 8) << cut;
        // The entry being read stays empty, whatever code was read for it: no half entry
        // can make a later write of the record fail.
        EXPECT_EQ(record->get("b")->hasData(), cut >= 22) << cut;
        record->write(rt::make<BytesOutput>().get());
    }
    EXPECT_EQ(readBack(hex(whole))->get("b")->getObject()->get("c")->getString().str(), "hi");
}

TEST_F(StorageFormatTest, LooseReadingRules) {
    // Any non-zero byte is true; a later duplicate key wins; codes without a payload read
    // nothing and the next entry is read in step.
    auto r = readBack("01 00 61 04 02 01 00 61 01 07 00 00 00 01 00 62 63 01 00 63 01 01 00 00 00 FF FF");
    EXPECT_EQ(r->get("a")->getInt().asInt(), 7);
    EXPECT_EQ(r->get("b")->type_, 99);
    EXPECT_TRUE(r->get("b")->value.isNull());
    EXPECT_EQ(r->get("c")->getInt().asInt(), 1);
    EXPECT_EQ(readBack("01 00 61 04 02 FF FF")->get("a")->getBool().asBool(), true);
}

TEST_F(StorageFormatTest, WritingRefusesWhatCannotBeReadBack) {
    struct Case {
        const char* what;
        void (*fill)(Data&);
        const char* error;
    };
    // A length of 65535 would be written as FF FF, the mark of a null string. A count of 65536
    // exceeds two bytes, and 1 << 24 exceeds the three bytes of a buffer's length by one.
    const Case cases[] = {
        {"a string of 65535 bytes", [](Data& d) { d.setString(rt::Dynamic(std::string(65535, 'x'))); }, "Overflow"},
        {"65536 elements",
         [](Data& d) { d.setArray(1, rt::Dynamic(rt::makeArray(std::vector<rt::Dynamic>(65536, rt::Dynamic(1))))); },
         "Overflow"},
        {"16 MiB of bytes", [](Data& d) { d.setBytes(rt::Dynamic(bytesOf(std::vector<uint8_t>(1 << 24)))); },
         "Overflow"},
        {"null bytes", [](Data& d) { d.setBytes({}); }, "Null Object Reference"},
        {"null array", [](Data& d) { d.setArray(1, {}); }, "Null Object Reference"},
        {"a text in an integer array", [](Data& d) { d.setArray(1, rt::Dynamic(rt::makeArray({rt::Dynamic("x")}))); },
         "Invalid Cast"},
        {"a fraction under INTEGER", [](Data& d) { d.store(Data::INTEGER, rt::Dynamic(1.5)); }, "Invalid Cast"},
    };
    for (const auto& c : cases) {
        auto record = rt::make<Storage>();
        // Filling lies outside the error check, so the entry must accept the bad value; the
        // refusal belongs to the write.
        c.fill(*record->get("a"));
        expectScriptError([&] { record->write(rt::make<BytesOutput>().get()); }, c.error);
    }
    // The longest key that fits.
    auto record = rt::make<Storage>();
    // A key of 65534 bytes has the length FE FF; one byte more would give FF FF, which a reader
    // takes for the end of the record.
    record->get(rt::String(std::string(65534, 'k')))->setInt(rt::Dynamic(1));
    auto out = rt::make<BytesOutput>();
    record->write(out.get());
    auto in = rt::make<BytesInput>(out->getBytes());
    auto back = rt::make<Storage>();
    back->read(in.get());
    EXPECT_EQ(back->get(rt::String(std::string(65534, 'k')))->getInt().asInt(), 1);
}

TEST_F(StorageFormatTest, ForgedCountsCostNoMoreThanTheInput) {
    // A byte count of 16 MiB over a few bytes of input: the end of data, nothing allocated.
    auto record = rt::make<Storage>();
    // The length FF FF FF is 16777215, with a single byte behind it.
    auto in = rt::make<BytesInput>(unhex("01 00 61 05 FF FF FF 00"));
    expectScriptError([&] { record->read(in.get()); }, "Eof");
    // The same for a key: it declares 65534 bytes and brings one.
    auto keyIn = rt::make<BytesInput>(unhex("FE FF 61"));
    expectScriptError([&] { record->read(keyIn.get()); }, "Eof");
}

}  // namespace
}  // namespace quonda::common
