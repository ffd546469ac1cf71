/*
 * Turns a base folder and a resource id into a path through a function that scripts can swap.
 * resolve first sees that the default was installed, then calls whatever the slot holds; join is
 * both the body of that default and the fallback for an emptied slot.
 */
#include "quonda/common/ResourcePath.h"

#include <string>

#include "runtime/Builtin.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::common {

rt::Dynamic& ResourcePath::resolver() {
    // Allocated once and never freed, so the slot stays valid during static destruction.
    static rt::Dynamic& fn = *new rt::Dynamic();
    return fn;
}

void ResourcePath::prepare() {
    static bool done = false;
    if (done) return;
    // A flag rather than a null test on the slot: a resolver that a script cleared is not put back
    // by the next prepare.
    done = true;
    resolver() = rt::makeFunction(
        [](rt::Args a) { return rt::Dynamic(join(rt::argToString(rt::argOr(a, 0)), rt::argToString(rt::argOr(a, 1)))); },
        2);
}

rt::String ResourcePath::join(const rt::String& base, const rt::String& name) {
    const std::string joined = base.str() + (name.isNull() ? std::string("null") : name.str());
    std::string out;
    out.reserve(joined.size());
    // Works on the joined text, so a dot ending base and one starting name also form a pair. "a/"
    // and "../b" give "a//b"; three dots in a row leave one.
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '.' && i + 1 < joined.size() && joined[i + 1] == '.') {
            ++i;  // the pair is cut; the scan goes on after it, without overlap
            continue;
        }
        out += joined[i];
    }
    return rt::String(out);
}

rt::String ResourcePath::resolve(const rt::String& base, const rt::String& name) {
    prepare();
    // A local copy, so a resolver that replaces the slot while running does not change the value
    // being called.
    const rt::Dynamic fn = resolver();
    if (fn.isNull()) return join(base, name);
    const rt::Dynamic resolved = rt::call(fn, {rt::Dynamic(base), rt::Dynamic(name)});
    return resolved.isNull() ? rt::String() : rt::toText(resolved);
}

}  // namespace quonda::common
