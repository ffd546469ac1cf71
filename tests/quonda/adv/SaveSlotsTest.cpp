/*
 * Checks AdvApp's save slots in the places that must agree: the in-memory index "saves", the
 * record "_saves" behind it and the "saves" file on disk. The record keeps an entry per slot id,
 * plus a nested record under "time" that maps ids to the moment of saving. Tests change slots
 * through setSave and removeSave, or plant odd values in the record, then compare what the getters
 * return with the record and with the file parsed afresh. The slot tests call makeApp before they
 * use AdvApp's index or record.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "AdvFixture.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Reflect.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;
using quonda::common::Bytes;
using quonda::common::Data;

rt::Ref<Bytes> bytes(std::vector<uint8_t> data) {
    return rt::make<Bytes>(std::move(data));
}

// A file that cannot be opened gives an empty vector and no error, so comparing two reads proves
// something only once a save has succeeded.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The "saves" file as a record, read back from disk.
rt::Ref<quonda::common::Storage> savedRecord() {
    // A new record filled from the file's bytes, apart from the one AdvApp holds, so a value that
    // exists only in memory cannot satisfy a check. It is a snapshot: call again after each
    // change.
    auto record = rt::make<quonda::common::Storage>();
    auto input = rt::make<quonda::common::BytesInput>(readFile(platform::Storage::folder() + "/saves"));
    record->read(input.get());
    return record;
}

// Whole milliseconds of the system clock, cut down rather than rounded; a double holds such counts
// exactly.
double nowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

class SaveSlotsTest : public AdvFixture {};

TEST_F(SaveSlotsTest, SlotNumbersAndIdsConvertBothWays) {
    // A null slot converts as 0, and a negative number keeps its sign.
    EXPECT_EQ(AdvApp::slotToId(rt::Dynamic(0)).str(), "slot0");
    EXPECT_EQ(AdvApp::slotToId(rt::Dynamic()).str(), "slot0");
    EXPECT_EQ(AdvApp::slotToId(rt::Dynamic(-3)).str(), "slot-3");
    struct Case {
        const char* id;
        int32_t slot;
    };
    // The first four characters are passed over whatever they are: "abcd5" gives 5, while "abc"
    // has nothing left and gives 0. The rest may start with a space or be hexadecimal (0x1F is 16
    // + 15 = 31), text that is no number gives 0, and 99999999999 stops at the largest int32.
    const Case cases[] = {{"slot12", 12}, {"slot", 0},    {"abc", 0},
                          {"slotx", 0},   {"slot 7", 7},  {"slot0x1F", 31},
                          {"abcd5", 5},   {"slot-4", -4}, {"slot99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(AdvApp::idToSlot(rt::String(c.id)), c.slot) << c.id;
}

TEST_F(SaveSlotsTest, TheIndexListsEverySlotKeyOfTheStoreWithNullForNonBytes) {
    {
        // The entries are planted without setSave, which lets the test include a string under
        // "odd" and a time for slot1 only. They are flushed before the application is made.
        auto saves = quonda::common::Settings::load(rt::String("saves"));
        saves->get(rt::String("slot1"))->setBytes(rt::Dynamic(bytes({1, 2})));
        saves->get(rt::String("slot2"))->setBytes(rt::Dynamic(bytes({3})));
        saves->get(rt::String("odd"))->setString(rt::Dynamic("text"));
        saves->get(rt::String("time"))->setObject()->get(rt::String("slot1"))->setDouble(rt::Dynamic(5.0));
        saves->flush();
    }
    forgetStores();
    makeApp();
    std::vector<std::string> slots;
    const rt::Dynamic it = AdvApp::getSaveSlots();
    while (rt::toBool(rt::callMethod(it, "hasNext", {})))
        slots.push_back(rt::toText(rt::callMethod(it, "next", {})).str());
    // The iterator's order is not part of the contract, so the ids are sorted first. "time" is a
    // key of the store too but must not be listed, whereas "odd" is listed although hasSave denies
    // it.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"odd", "slot1", "slot2"}));
    EXPECT_TRUE(AdvApp::hasSave(rt::String("slot1")));
    EXPECT_FALSE(AdvApp::hasSave(rt::String("odd")));
    EXPECT_EQ(AdvApp::getSave(rt::String("odd")), nullptr);
    EXPECT_EQ(AdvApp::getSave(rt::String("slot2"))->data, std::vector<uint8_t>{3});
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), 5.0);
    // slot2 has bytes but no time entry, which reads as 0.
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot2")), 0.0);
    // A slot entry that holds no bytes is cleared, written and reported like any other.
    EXPECT_TRUE(AdvApp::removeSave(rt::String("odd")));
    EXPECT_FALSE(savedRecord()->get(rt::String("odd"))->hasData());
}

TEST_F(SaveSlotsTest, ASaveIsInTheIndexAndTheFileWithItsTimeWhichOutlivesTheSlot) {
    makeApp();
    // Taken before the save, so that the stamp must lie between this reading and a later one.
    const double before = nowMs();
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot1"), bytes({7, 8, 9})));
    EXPECT_TRUE(AdvApp::hasSave(rt::String("slot1")));
    EXPECT_EQ(AdvApp::getSave(rt::String("slot1"))->data, (std::vector<uint8_t>{7, 8, 9}));
    auto file = savedRecord();
    EXPECT_EQ(file->get(rt::String("slot1"))->type_, Data::BYTES);
    EXPECT_EQ(file->get(rt::String("slot1"))->getBytes()->data, (std::vector<uint8_t>{7, 8, 9}));
    ASSERT_EQ(file->get(rt::String("time"))->type_, Data::OBJECT);
    auto stamp = file->get(rt::String("time"))->getObject()->get(rt::String("slot1"));
    EXPECT_EQ(stamp->type_, Data::DOUBLE);
    const double time = AdvApp::getSaveTime(rt::String("slot1"));
    EXPECT_GE(time, before);
    EXPECT_LE(time, nowMs());
    // Exact equality is intended: the stamp has to come back from the file unchanged.
    EXPECT_EQ(rt::toNumber(stamp->getDouble()), time);

    EXPECT_TRUE(AdvApp::removeSave(rt::String("slot1")));
    EXPECT_FALSE(AdvApp::hasSave(rt::String("slot1")));
    // Read again, because the earlier snapshot still holds the slot's bytes.
    file = savedRecord();
    EXPECT_FALSE(file->get(rt::String("slot1"))->hasData());
    EXPECT_EQ(rt::toNumber(file->get(rt::String("time"))->getObject()->get(rt::String("slot1"))->getDouble()), time);
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), time);

    // Nothing stored under the id: false, and the file is not written.
    const auto written = std::filesystem::last_write_time(storageFile("saves"));
    EXPECT_FALSE(AdvApp::removeSave(rt::String("slot5")));
    EXPECT_EQ(std::filesystem::last_write_time(storageFile("saves")), written);
}

TEST_F(SaveSlotsTest, ATimeEntryThatIsNoRecordIsReplacedByTheNextSave) {
    makeApp();
    // Puts a string where the nested record of times belongs. Reading a time must then give 0
    // instead of failing, and the next save must put a record back in order to store its stamp.
    AdvApp::_saves->get(rt::String("time"))->setString(rt::Dynamic("broken"));
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), 0.0);
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot2"), bytes({1})));
    EXPECT_GT(AdvApp::getSaveTime(rt::String("slot2")), 0.0);
}

// A slot's time comes from the saves file, which may hold any number: what is not finite
// reads as no time (0), as a missing one does, so that the rows sort and show as undated.
TEST_F(SaveSlotsTest, ASlotTimeThatIsNotFiniteReadsAsNone) {
    makeApp();
    // This is the nested record itself, so each value set through it is what getSaveTime reads
    // next, with no flush between.
    rt::Ref<quonda::common::Storage> times = AdvApp::_saves->get(rt::String("time"))->setObject();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double stored : {std::nan(""), inf, -inf}) {
        times->get(rt::String("slot1"))->setDouble(rt::Dynamic(stored));
        EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), 0.0) << stored;
    }
    // Only finiteness is tested: a negative or fractional time is passed on as it is.
    times->get(rt::String("slot1"))->setDouble(rt::Dynamic(-12.5));
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), -12.5);
}

TEST_F(SaveSlotsTest, ARecordTooLongForTheFileIsRefusedBeforeAnythingChanges) {
    makeApp();
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot1"), bytes({1})));
    // The state to compare with is taken after a successful save, so the file exists and slot1 has
    // a time.
    const std::vector<uint8_t> fileBefore = readFile(storageFile("saves"));
    const double timeBefore = AdvApp::getSaveTime(rt::String("slot1"));
    // slot1 already holds data and slot2 does not, so both replacing and creating are refused.
    for (const char* id : {"slot1", "slot2"}) {
        SCOPED_TRACE(id);
        // 1 << 24 is 16777216 bytes, one more than the longest save accepted; the last line of
        // this test stores 16777215.
        EXPECT_FALSE(AdvApp::setSave(rt::String(id), bytes(std::vector<uint8_t>(1 << 24, 0))));
        EXPECT_FALSE(traces.empty());
    }
    EXPECT_EQ(AdvApp::getSave(rt::String("slot1"))->data, std::vector<uint8_t>{1});
    // Index and record are asked separately, since a refused save could otherwise linger in just
    // one of them.
    EXPECT_FALSE(AdvApp::saves->exists(rt::String("slot2")));
    EXPECT_FALSE(AdvApp::_saves->get(rt::String("slot2"))->hasData());
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), timeBefore);
    EXPECT_EQ(readFile(storageFile("saves")), fileBefore);
    // Later saves still work: the refused record never entered the store.
    EXPECT_TRUE(AdvApp::setSave(rt::String("slot2"), bytes(std::vector<uint8_t>((1 << 24) - 1, 5))));
}

TEST_F(SaveSlotsTest, AFailedWriteIsReportedAndLeavesIndexStoreAndFileAsTheyWere) {
    makeApp();
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot1"), bytes({1})));
    const std::vector<uint8_t> fileBefore = readFile(storageFile("saves"));
    const double timeBefore = AdvApp::getSaveTime(rt::String("slot1"));
    // The write's temporary file cannot be made where a folder of its name stands (this
    // fails for root too, unlike file modes).
    std::filesystem::create_directories(storageFile("saves.tmp") + "/blocker");

    // Replacing, creating and removing each have to write the file, so each must report the
    // failure.
    EXPECT_FALSE(AdvApp::setSave(rt::String("slot1"), bytes({2, 2})));
    EXPECT_FALSE(AdvApp::setSave(rt::String("slot3"), bytes({3})));
    EXPECT_FALSE(AdvApp::removeSave(rt::String("slot1")));

    // The old bytes must be back in the index as well as in the record. If only one were restored,
    // the two would disagree until the index was next built.
    EXPECT_EQ(AdvApp::getSave(rt::String("slot1"))->data, std::vector<uint8_t>{1});
    EXPECT_EQ(AdvApp::_saves->get(rt::String("slot1"))->getBytes()->data, std::vector<uint8_t>{1});
    EXPECT_FALSE(AdvApp::saves->exists(rt::String("slot3")));
    EXPECT_FALSE(AdvApp::_saves->get(rt::String("slot3"))->hasData());
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot1")), timeBefore);
    // A time of 0 shows that the failed save left no stamp for slot3 either.
    EXPECT_EQ(AdvApp::getSaveTime(rt::String("slot3")), 0.0);
    EXPECT_EQ(readFile(storageFile("saves")), fileBefore);

    // With the folder gone the same save succeeds, so an earlier failure does not block later
    // writes.
    std::filesystem::remove_all(storageFile("saves.tmp"));
    EXPECT_TRUE(AdvApp::setSave(rt::String("slot3"), bytes({3})));
    EXPECT_TRUE(AdvApp::hasSave(rt::String("slot3")));
}

}  // namespace
}  // namespace advtest
