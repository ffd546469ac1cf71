#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {

struct EnumConstructor {
    std::string name;
    int paramCount = 0;
};

// A registered enum: its full name and constructors, found by name in the ClassRegistry.
class EnumInfo {
public:
    EnumInfo(std::string_view fullName, std::vector<EnumConstructor> constructors);

    const std::string& fullName() const noexcept { return fullName_; }
    const std::string& shortName() const noexcept { return shortName_; }
    const std::vector<EnumConstructor>& constructors() const noexcept { return ctors_; }
    // Index of the constructor, or -1.
    int indexOf(std::string_view constructorName) const;
    // A value of constructor `index` (null when there is none); parameters beyond the
    // constructor's count are dropped, missing ones are null.
    Dynamic create(int index, std::vector<Dynamic> params = {}) const;
    Dynamic create(std::string_view constructorName, std::vector<Dynamic> params = {}) const;

private:
    std::string fullName_;
    std::string shortName_;
    std::vector<EnumConstructor> ctors_;
};

// Registers an enum once (a second call with the same name returns the first).
const EnumInfo* registerEnum(std::string_view fullName, std::vector<EnumConstructor> constructors);

}  // namespace rt
