// The save index kept in a static that scripts can write by name: a script that sets it to
// null, or to an object of another class (which arrives as null), leaves the slots readable,
// since the index is built again from the store on its next use.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdvFixture.h"
#include "quonda/common/Bytes.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;

class AdvNullFieldsTest : public AdvFixture {
protected:
    static void clearIndex(const rt::Dynamic& replacement) {
        const rt::Dynamic cls = rt::ClassRegistry::find("com.brellwick.quonda.adv.AdvApp")->classValue();
        rt::writeMember(cls, "saves", replacement, true);
    }
    static std::vector<std::string> slots() {
        std::vector<std::string> out;
        const rt::Dynamic it = AdvApp::getSaveSlots();
        while (rt::toBool(rt::callMethod(it, "hasNext", {})))
            out.push_back(rt::toText(rt::callMethod(it, "next", {})).str());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AdvNullFieldsTest, AClearedSaveIndexIsBuiltAgainFromTheStore) {
    makeApp();
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot1"), rt::make<quonda::common::Bytes>(std::vector<uint8_t>{1, 2})));
    ASSERT_TRUE(AdvApp::setSave(rt::String("slot2"), rt::make<quonda::common::Bytes>(std::vector<uint8_t>{3})));
    const rt::Dynamic replacements[] = {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())};
    for (const rt::Dynamic& r : replacements) {
        clearIndex(r);
        EXPECT_TRUE(AdvApp::hasSave(rt::String("slot1")));
        clearIndex(r);
        ASSERT_NE(AdvApp::getSave(rt::String("slot2")), nullptr);
        EXPECT_EQ(AdvApp::getSave(rt::String("slot2"))->data, std::vector<uint8_t>{3});
        clearIndex(r);
        // A rebuilt index lists what a fresh start lists: every key of the store.
        const std::vector<std::string> listed = slots(), stored{"slot1", "slot2"};
        EXPECT_TRUE(std::includes(listed.begin(), listed.end(), stored.begin(), stored.end()));
        clearIndex(r);
        EXPECT_TRUE(AdvApp::setSave(rt::String("slot3"), rt::make<quonda::common::Bytes>(std::vector<uint8_t>{4})));
        clearIndex(r);
        EXPECT_TRUE(AdvApp::removeSave(rt::String("slot3")));
        EXPECT_FALSE(AdvApp::hasSave(rt::String("slot3")));
    }
}

}  // namespace
}  // namespace advtest
