// The pass over a set's tracks: as a pass over a copy of the keys, whatever the visits do
// to the table, on the first pass and on the remembered order of later ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/lerp/TrackOrder.h"
#include "runtime/Values.h"

namespace quonda::lerp {
namespace {

rt::String key(const char* text) {
    return rt::String(text);
}

TEST(TrackOrderTest, APassSeesTheKeysOfItsStartWithTheirPresentValues) {
    auto table = rt::make<rt::StringMap>();
    for (const char* k : {"a", "b", "c", "d"}) table->set(key(k), rt::Dynamic(std::string(k) + "0"));
    TrackOrder order;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::string> seen;
        order.forEach(*table, [&](const rt::String& k, const rt::Dynamic& v) {
            seen.push_back(k.str() + "=" + rt::toText(v).str());
            if (k.view() != "a") return;
            // While visiting "a": "c" goes, "b" gets a new value, "e" comes; a nested pass
            // sees the table as it is now.
            table->remove(key("c"));
            table->set(key("b"), rt::Dynamic(std::string("b1")));
            table->set(key("e"), rt::Dynamic(std::string("e0")));
            order.forEach(*table,
                          [&](const rt::String& n, const rt::Dynamic&) { seen.push_back("nested " + n.str()); });
        });
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"a=a0", "nested a", "nested b", "nested d", "nested e", "b=b1", "d=d0"}))
            << pass;
        // Back as it was for the next pass, which starts from a changed table again.
        table->remove(key("e"));
        table->set(key("c"), rt::Dynamic(std::string("c0")));
        table->set(key("b"), rt::Dynamic(std::string("b0")));
        table->remove(key("d"));
        table->set(key("d"), rt::Dynamic(std::string("d0")));
    }
    // A pass over an unchanged table uses the order it remembered.
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        seen.clear();
        order.forEach(*table, [&](const rt::String& k, const rt::Dynamic&) { seen.push_back(k.str()); });
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace quonda::lerp
