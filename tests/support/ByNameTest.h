#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace testsupport {

// Fixture for tests that reach the classes of one package by short name, as scripts and data
// do. Package is the prefix of the registered names, final dot included.
template <const char* Package>
class ByNameTest : public ::testing::Test {
protected:
    static const rt::ClassInfo* info(const std::string& shortName) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(Package + shortName);
        EXPECT_NE(c, nullptr) << shortName;
        return c;
    }
    static rt::Dynamic create(const std::string& shortName, std::vector<rt::Dynamic> args = {}) {
        return rt::createInstance(info(shortName), rt::Args(args));
    }
    static rt::Dynamic call(const rt::Dynamic& o, const char* name, std::vector<rt::Dynamic> args = {}) {
        return rt::callMethod(o, name, rt::Args(args));
    }
    static std::string text(const rt::Dynamic& v) { return rt::toText(v).str(); }
    // The field names a script lists for o, in their order.
    static std::vector<std::string> names(const rt::Dynamic& o) {
        std::vector<std::string> out;
        const auto list = rt::fieldNames(o);
        for (const rt::Dynamic& d : list->items) out.push_back(text(d));
        return out;
    }
};

}  // namespace testsupport
