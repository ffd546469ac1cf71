#include "runtime/DynamicKey.h"

#include <functional>

#include "runtime/EnumValue.h"

namespace rt {

size_t IdentityKeyHash::operator()(const Dynamic& k) const noexcept {
    switch (k.kind()) {
    case Dynamic::Kind::Null: return 0;
    case Dynamic::Kind::Bool: return k.asBool() ? 1 : 2;
    case Dynamic::Kind::Int:
    case Dynamic::Kind::Float: {
        double d = k.asNumber();
        return d == 0 ? 3 : std::hash<double>()(d);  // 0.0 and -0.0 alike
    }
    case Dynamic::Kind::String: return std::hash<std::string_view>()(k.stringView());
    case Dynamic::Kind::Object: return std::hash<const void*>()(k.asObject());
    }
    return 0;
}

bool IdentityKeyEq::operator()(const Dynamic& a, const Dynamic& b) const noexcept {
    if (a.isNumber() && b.isNumber()) return a.asNumber() == b.asNumber();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Dynamic::Kind::Null: return true;
    case Dynamic::Kind::Bool: return a.asBool() == b.asBool();
    case Dynamic::Kind::String: return a.stringView() == b.stringView();
    case Dynamic::Kind::Object: return a.asObject() == b.asObject();
    default: return false;
    }
}

size_t EnumKeyHash::operator()(const Dynamic& k) const noexcept {
    if (auto* e = k.as<EnumValue>()) return e->hash();
    return IdentityKeyHash()(k);
}

bool EnumKeyEq::operator()(const Dynamic& a, const Dynamic& b) const {
    auto* ea = a.as<EnumValue>();
    auto* eb = b.as<EnumValue>();
    if (ea && eb) return ea->equals(*eb);
    if (ea || eb) return false;
    return IdentityKeyEq()(a, b);
}

}  // namespace rt
