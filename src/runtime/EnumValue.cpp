#include "runtime/EnumValue.h"

#include "runtime/EnumInfo.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

EnumValue::EnumValue(const EnumInfo* info, int index, std::vector<Dynamic> params)
    : info_(info), index_(index), params_(std::move(params)) {}

const std::string& EnumValue::enumName() const noexcept {
    return info_->fullName();
}

const std::string& EnumValue::constructorName() const noexcept {
    return info_->constructors()[static_cast<size_t>(index_)].name;
}

bool EnumValue::equals(const EnumValue& other) const {
    if (this == &other) return true;
    if (info_ != other.info_ || index_ != other.index_ || params_.size() != other.params_.size()) return false;
    for (size_t i = 0; i < params_.size(); ++i)
        if (!dynamicEquals(params_[i], other.params_[i])) return false;
    return true;
}

size_t EnumValue::hash() const noexcept {
    // Parameters are left out: equal values must hash alike, and parameter equality is loose.
    return std::hash<const void*>()(info_) * 31 + static_cast<size_t>(index_) * 7 + params_.size();
}

String EnumValue::scriptText() const {
    std::string s = constructorName();
    if (!params_.empty()) {
        s += "(";
        for (size_t i = 0; i < params_.size(); ++i) {
            if (i) s += ",";
            ScriptMemory::append(s, toText(params_[i]).view());
        }
        s += ")";
    }
    return String(s);
}

void EnumValue::traverse(Tracer& t) {
    for (Dynamic& p : params_) t(p);
}

void EnumValue::clearReferences() {
    params_.clear();
}

}  // namespace rt
