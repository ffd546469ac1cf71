#include "quonda/ui/AbstractDrawableFactory.h"

#include <cmath>

#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

namespace {

// How deep skins that are made of other skins are asked while one of them makes a drawable.
// A stack put inside itself by name would otherwise recurse until the stack runs out.
int32_t factoryDepth = 0;

class FactoryNesting {
public:
    FactoryNesting() {
        if (factoryDepth >= AbstractDrawableFactory::MAX_NESTING) rt::throwError("Skins nested too deeply");
        ++factoryDepth;
    }
    ~FactoryNesting() { --factoryDepth; }
    FactoryNesting(const FactoryNesting&) = delete;
    FactoryNesting& operator=(const FactoryNesting&) = delete;
};

}  // namespace

DrawableFactory* DrawableFactory::of(const rt::Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    DrawableFactory* f = v.as<DrawableFactory>();
    if (!f) rt::invalidCast();
    return f;
}

rt::Dynamic DrawableFactory::createFrom(const rt::Dynamic& v, double width, double height) {
    DrawableFactory* f = of(v);
    // Held for the call: a script run by the factory may drop the last other reference.
    const rt::Dynamic keep = v;
    return f->create(width, height);
}

int32_t AbstractDrawableFactory::roundKey(double v) noexcept {
    const double r = std::floor(v + 0.5);
    if (r >= -2147483647.0 && r <= 2147483647.0) return static_cast<int32_t>(r);
    return rt::truncateToInt32(r);
}

int32_t AbstractDrawableFactory::getHash(double width, double height) const {
    return rt::wrapAdd(rt::wrapMul(roundKey(height), 4096), roundKey(width));
}

bool AbstractDrawableFactory::hasOwnKey(double width, double height) noexcept {
    const double w = std::floor(width + 0.5);
    const double h = std::floor(height + 0.5);
    // Written so that NaN fails too.
    return w >= 0 && w <= MAX_KEY_WIDTH && h >= 0 && h <= MAX_KEY_HEIGHT;
}

rt::Dynamic AbstractDrawableFactory::create(double width, double height) {
    if (!map) map = rt::make<rt::IntMap>();
    // A size whose key it could share with another size is made each time, never stored,
    // so that no user gets a drawable made for another size.
    if (!hasOwnKey(width, height)) return makeFresh(width, height);
    const int32_t key = getHash(width, height);
    rt::Dynamic d = map->get(key);
    if (d.isNull()) {
        // Kept alive past makeDrawable, which may run scripts that drop the factory.
        rt::Ref<AbstractDrawableFactory> self(this);
        d = makeFresh(width, height);
        // Every size made stays: all users of one size share its drawable for as long as the
        // factory lives (a script that wants a fresh cache sets map to null).
        if (!map) map = rt::make<rt::IntMap>();
        map->set(key, d);
    }
    return d;
}

rt::Dynamic AbstractDrawableFactory::makeFresh(double width, double height) {
    // Kept alive through makeDrawable, which may run scripts that replace the map or drop
    // the factory.
    rt::Ref<AbstractDrawableFactory> self(this);
    const FactoryNesting nesting;
    return makeDrawable(width, height);
}

rt::Dynamic AbstractDrawableFactory::makeDrawable(double, double) {
    rt::throwError("abstract method, must override");
}

void AbstractDrawableFactory::reflect(rt::ClassBuilder<AbstractDrawableFactory>& c) {
    using A = AbstractDrawableFactory;
    c.name("com.brellwick.quonda.ui.AbstractDrawableFactory")
        .ctor<>()
        .field("map", &A::map)
        .method("create", &A::create)
        .method("getHash", &A::getHash)
        .method("makeDrawable", &A::makeDrawable);
}

}  // namespace quonda::ui
