#include "quonda/common/mutable/BoolMutable.h"

#include <cctype>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common::mutable_ {

namespace {

// Whether a text begins (after white space and an optional sign) with a decimal integer
// other than 0. The digits are summed in 32 bits, as the integer form would keep them.
bool leadingIntegerIsNonZero(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    uint32_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>(s[i] - '0');
    return n != 0;
}

}  // namespace

BoolMutable::BoolMutable(rt::Ref<Mutable> c, rt::Dynamic t, rt::Dynamic f)
    : cond(std::move(c)), _true(std::move(t)), _false(std::move(f)) {}

bool BoolMutable::isTrue(const rt::Dynamic& v) {
    switch (v.kind()) {
    case rt::Dynamic::Kind::Bool: return v.asBool();
    case rt::Dynamic::Kind::Int: return v.asInt() != 0;
    case rt::Dynamic::Kind::Float: return v.asFloat() >= 1.0 || v.asFloat() <= -1.0;
    case rt::Dynamic::Kind::String: return leadingIntegerIsNonZero(v.stringView());
    default: return false;
    }
}

rt::Dynamic BoolMutable::getValue() {
    const rt::Dynamic& chosen = isTrue(rt::checkNotNull(cond.get())->get()) ? _true : _false;
    // Hold the choice: reading a value may run listeners that rewrite the field by name.
    const rt::Dynamic keep = chosen;
    if (auto* m = keep.as<Mutable>()) return m->get();
    return keep;
}

void BoolMutable::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(cond.get()));
    if (auto* m = _true.as<Mutable>()) out.push_back(m);
    if (auto* m = _false.as<Mutable>()) out.push_back(m);
}

void BoolMutable::reflect(rt::ClassBuilder<BoolMutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.BoolMutable")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::Dynamic, rt::Dynamic>()
        .field("cond", &BoolMutable::cond)
        .field("_true", &BoolMutable::_true)
        .field("_false", &BoolMutable::_false)
        .method("handleEvent", &BoolMutable::handleEvent);
}

}  // namespace quonda::common::mutable_
