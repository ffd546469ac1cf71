#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace rt {

class ClassInfo;
class EnumInfo;

// Every registered class and enum, found by full dotted name. Filled at start-up on the main
// thread by the modules' registration functions; read-only afterwards.
class ClassRegistry {
public:
    static const ClassInfo* find(std::string_view fullName);
    // In registration order.
    static const std::vector<const ClassInfo*>& all();
    static const EnumInfo* findEnum(std::string_view fullName);
    static const std::vector<const EnumInfo*>& allEnums();

    // Takes ownership; a second class of the same name replaces the first in lookups.
    static void add(std::unique_ptr<ClassInfo> info);
    static void addEnum(std::unique_ptr<EnumInfo> info);
};

}  // namespace rt
