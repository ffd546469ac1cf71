/*
 * Supplies the tolerant parsing and lookup helpers for reading font descriptions and optional
 * members. Numbers are read from the start of a string and whatever follows is ignored; the
 * attribute readers build on this, so a missing attribute counts as an empty string and then as 0.
 * The lookups by name and the child readers answer null, or make no call, when nothing is found.
 */
#include "quonda/text/FontAttributes.h"

#include <cmath>
#include <cstdlib>

#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::text {

// "12px" gives 12 and "0x1Fz" gives 31. Leading blanks are not skipped, so " 5" gives 0 with ok
// false; ok is what tells a real 0 from no number.
int32_t leadingInt(std::string_view s, bool* ok) {
    size_t i = 0;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint32_t v = 0;
        size_t digits = 0;
        for (i = 2; i < s.size(); ++i, ++digits) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            // Unsigned arithmetic wraps where signed overflow would be undefined; 0xFFFFFFFF
            // therefore ends up as -1.
            v = v * 16u + static_cast<uint32_t>(d);
        }
        if (ok) *ok = digits > 0;
        return static_cast<int32_t>(v);
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const size_t start = i;
    uint32_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
    if (ok) *ok = i > start;
    // Negating in unsigned form also covers -2147483648, whose positive counterpart does not fit
    // in an int32_t.
    return static_cast<int32_t>(negative ? 0u - v : v);
}

// Finds the longest plain decimal prefix by hand and passes only that to strtod, which by itself
// would also accept leading blanks, hex, "inf" and "nan". Both ".5" and "5." count as numbers; a
// lone "." does not.
double leadingFloat(std::string_view s, bool* ok) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    }
    if (digits == 0) {
        if (ok) *ok = false;
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        // The exponent is taken only if a digit follows: "1.5em" stops before the e and gives 1.5,
        // while "2e3x" gives 2000.
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    if (ok) *ok = true;
    return std::strtod(std::string(s.substr(0, i)).c_str(), nullptr);
}

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
int32_t roundInt(double v) {
    const double r = std::floor(v + 0.5);
    // The negated test also catches not-a-number, for which both comparisons are false; casting
    // such a value or one out of range would be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
    return static_cast<int32_t>(r);
}

// Checks that the member exists before touching it, first on the value and then in its class, so
// an absent one gives null. args matter only when call is true.
rt::Dynamic memberByName(const rt::Dynamic& o, std::string_view name, bool call, rt::Args args) {
    rt::RefObj* obj = o.asObject();
    if (!obj) return rt::Dynamic();
    bool found = rt::hasMember(o, name);
    if (!found)
        if (const rt::ClassInfo* c = obj->classInfo()) found = c->findMember(name) != nullptr;
    if (!found) return rt::Dynamic();
    return call ? rt::callMethod(o, name, args) : rt::readMember(o, name, true);
}

rt::Dynamic staticByName(std::string_view className, std::string_view name) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(className);
    if (!c || !c->findStatic(name)) return rt::Dynamic();
    return rt::readMember(c->classValue(), name, true);
}

std::string attrString(const platform::Xml* e, const char* name) {
    const rt::Dynamic v = e->get(rt::String(name));
    return v.isString() ? std::string(v.stringView()) : std::string();
}

int32_t intAttr(const platform::Xml* e, const char* name) {
    return leadingInt(attrString(e, name));
}

double floatAttr(const platform::Xml* e, const char* name) {
    return leadingFloat(attrString(e, name));
}

rt::Ref<platform::Xml> firstChild(const platform::Xml* parent, const char* name) {
    const rt::Dynamic found = parent->elementsNamed(rt::String(name));
    auto* list = found.as<rt::ArrayObj>();
    return list && !list->items.empty() ? list->items[0].asRef<platform::Xml>() : nullptr;
}

void forEachChild(const platform::Xml* parent, const char* name,
                  const std::function<void(const rt::Ref<platform::Xml>&)>& fn) {
    // The reference keeps the list alive while fn runs; items that are not Xml elements are
    // skipped.
    auto list = parent->elementsNamed(rt::String(name)).asRef<rt::ArrayObj>();
    if (!list) return;
    for (const rt::Dynamic& v : list->items)
        if (rt::Ref<platform::Xml> e = v.asRef<platform::Xml>()) fn(e);
}

}  // namespace quonda::text
