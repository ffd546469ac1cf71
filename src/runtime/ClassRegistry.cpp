#include "runtime/ClassRegistry.h"

#include <string>
#include <unordered_map>

#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"

namespace rt {

namespace {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// Keyed by views of the registered objects' own names (which never move or die, and are
// final once added), so that registering a class copies no name; room for the engine's
// classes from the start, so that the tables are not rebuilt as the classes arrive.
struct Registry {
    static constexpr size_t kExpectedClasses = 1024;

    Registry() {
        owned.reserve(kExpectedClasses);
        classes.reserve(kExpectedClasses);
        byName.reserve(kExpectedClasses);
    }

    std::vector<std::unique_ptr<ClassInfo>> owned;
    std::vector<const ClassInfo*> classes;
    std::unordered_map<std::string_view, const ClassInfo*, NameHash> byName;
    std::vector<std::unique_ptr<EnumInfo>> ownedEnums;
    std::vector<const EnumInfo*> enums;
    std::unordered_map<std::string_view, const EnumInfo*, NameHash> enumsByName;
};

Registry& registry() {
    // Deliberately never destroyed: objects still alive at exit may ask for their class.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

const ClassInfo* ClassRegistry::find(std::string_view fullName) {
    auto& r = registry();
    auto it = r.byName.find(fullName);
    return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const ClassInfo*>& ClassRegistry::all() {
    return registry().classes;
}

const EnumInfo* ClassRegistry::findEnum(std::string_view fullName) {
    auto& r = registry();
    auto it = r.enumsByName.find(fullName);
    return it == r.enumsByName.end() ? nullptr : it->second;
}

const std::vector<const EnumInfo*>& ClassRegistry::allEnums() {
    return registry().enums;
}

void ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
    auto& r = registry();
    r.classes.push_back(info.get());
    r.byName[info->fullName()] = info.get();
    r.owned.push_back(std::move(info));
}

void ClassRegistry::addEnum(std::unique_ptr<EnumInfo> info) {
    auto& r = registry();
    r.enums.push_back(info.get());
    r.enumsByName[info->fullName()] = info.get();
    r.ownedEnums.push_back(std::move(info));
}

}  // namespace rt
