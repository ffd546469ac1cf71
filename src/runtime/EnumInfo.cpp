#include "runtime/EnumInfo.h"

#include <memory>

#include "runtime/ClassRegistry.h"
#include "runtime/EnumValue.h"

namespace rt {

EnumInfo::EnumInfo(std::string_view fullName, std::vector<EnumConstructor> constructors)
    : fullName_(fullName), ctors_(std::move(constructors)) {
    size_t dot = fullName_.rfind('.');
    shortName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

int EnumInfo::indexOf(std::string_view constructorName) const {
    for (size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].name == constructorName) return static_cast<int>(i);
    return -1;
}

Dynamic EnumInfo::create(int index, std::vector<Dynamic> params) const {
    if (index < 0 || static_cast<size_t>(index) >= ctors_.size()) return Dynamic();
    params.resize(static_cast<size_t>(ctors_[static_cast<size_t>(index)].paramCount));
    return Dynamic(make<EnumValue>(this, index, std::move(params)));
}

Dynamic EnumInfo::create(std::string_view constructorName, std::vector<Dynamic> params) const {
    return create(indexOf(constructorName), std::move(params));
}

const EnumInfo* registerEnum(std::string_view fullName, std::vector<EnumConstructor> constructors) {
    if (const EnumInfo* e = ClassRegistry::findEnum(fullName)) return e;
    auto info = std::make_unique<EnumInfo>(fullName, std::move(constructors));
    const EnumInfo* p = info.get();
    ClassRegistry::addEnum(std::move(info));
    return p;
}

}  // namespace rt
