#include "quonda/display/IPoint2D.h"

#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

IPoint2D::IPoint2D(int32_t px, int32_t py) : x(px), y(py) {}

void IPoint2D::set(int32_t px, int32_t py) {
    x = px;
    y = py;
}

rt::Ref<IPoint2D> IPoint2D::copy() const {
    return rt::make<IPoint2D>(x, y);
}

void IPoint2D::mul(int32_t n) {
    x = rt::wrapMul(x, n);
    y = rt::wrapMul(y, n);
}

void IPoint2D::add(int32_t n) {
    x = rt::wrapAdd(x, n);
    y = rt::wrapAdd(y, n);
}

bool IPoint2D::equals(const rt::Dynamic& other) const {
    if (other.isNull()) rt::nullObjectReference();
    const IPoint2D* p = other.as<IPoint2D>();
    if (!p) rt::invalidCast();
    return x == p->x && y == p->y;
}

int32_t IPoint2D::hashCode() const {
    return rt::wrapMul(rt::wrapSub(x, rt::wrapMul(100, y)), 100);
}

rt::String IPoint2D::toString() const {
    return rt::String("[" + rt::intText(x) + "," + rt::intText(y) + "]");
}

void IPoint2D::reflect(rt::ClassBuilder<IPoint2D>& c) {
    c.name("com.brellwick.quonda.display.IPoint2D")
        .ctor<int32_t, int32_t>()
        .field("x", &IPoint2D::x)
        .field("y", &IPoint2D::y)
        .method("set", &IPoint2D::set)
        .method("copy", &IPoint2D::copy)
        .method("mul", &IPoint2D::mul)
        .method("add", &IPoint2D::add)
        .method("equals", &IPoint2D::equals)
        .method("hashCode", &IPoint2D::hashCode)
        .method("toString", &IPoint2D::toString);
}

}  // namespace quonda::display
