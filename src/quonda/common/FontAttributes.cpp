/*
 * Reads the leading number of a text and fetches attributes and named child elements from XML. The
 * numeric attribute readers go through attrString, which turns a missing or non-text value into
 * the empty text, and the parsers turn that into 0. The optional ok flag is how a caller of the
 * parsers tells a real 0 from no number. Both child helpers start from elementsNamed and treat a
 * result that is no array as no children.
 */
#include "quonda/common/FontAttributes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::common {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t leadingInt(std::string_view s, bool* ok) {
    size_t i = 0;
    // Digits are summed in 64 bits and stop growing once past the 32-bit range, so a long
    // number cannot wrap; the result is then clamped.
    constexpr int64_t kBeyond = int64_t(1) << 33;
    int64_t v = 0;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        size_t digits = 0;
        for (i = 2; i < s.size(); ++i, ++digits) {
            const int d = hexDigit(s[i]);
            if (d < 0) break;
            v = std::min(v * 16 + d, kBeyond);
        }
        // A bare "0x" gives 0 with ok false; its leading zero is not taken as a decimal 0.
        if (ok) *ok = digits > 0;
        // Eight hexadecimal digits are a 32-bit pattern (0xFFFFFFFF is -1); more clamp to it.
        return static_cast<int32_t>(static_cast<uint32_t>(std::min<int64_t>(v, 0xFFFFFFFF)));
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const size_t start = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min(v * 10 + (s[i] - '0'), kBeyond);
    if (ok) *ok = i > start;
    // The sign is applied before clamping, so "-2147483649" ends at INT32_MIN, and "-12px" gives
    // -12.
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -v : v, INT32_MIN, INT32_MAX));
}

double leadingFloat(std::string_view s, bool* ok) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    }
    // Digits on either side of the point count together, so ".5" and "5." are numbers while "-"
    // and "." are not.
    if (digits == 0) {
        if (ok) *ok = false;
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        // An exponent counts only when a digit follows it: "1.5e3" is 1500, but "12em" stops
        // before the "e" and is 12.
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    if (ok) *ok = true;
    // strtod needs a terminated string, which a view does not promise. Passing only the scanned
    // prefix also keeps it from accepting forms such as "inf" or "0x10".
    return std::strtod(std::string(s.substr(0, i)).c_str(), nullptr);
}

int32_t roundInt(double v) {
    if (std::isnan(v)) return 0;
    // Halves go upwards: 2.5 becomes 3 and -2.5 becomes -2. The clamp comes before the cast
    // because converting a double outside the integer range is undefined.
    return static_cast<int32_t>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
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
    auto list = parent->elementsNamed(rt::String(name)).asRef<rt::ArrayObj>();
    if (!list) return;
    for (const rt::Dynamic& v : list->items)
        if (rt::Ref<platform::Xml> e = v.asRef<platform::Xml>()) fn(e);
}

}  // namespace quonda::common
