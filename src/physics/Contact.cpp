#include "physics/Contact.h"

#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"

namespace physics {

Contact::Contact(rt::Ref<Shape> a, rt::Ref<Shape> b)
    : shape1_(std::move(a)), shape2_(std::move(b)), normal_(rt::make<Vec3>()) {}

void Contact::traverse(rt::Tracer& t) {
    t(shape1_);
    t(shape2_);
    t(normal_);
    RefObj::traverse(t);
}

void Contact::clearReferences() {
    shape1_ = nullptr;
    shape2_ = nullptr;
    RefObj::clearReferences();
}

void Contact::reflect(rt::ClassBuilder<Contact>& c) {
    c.name("physics.Contact")
        .noCtor()
        .method("getShape1", &Contact::getShape1)
        .method("getShape2", &Contact::getShape2)
        .method("isTouching", &Contact::isTouching)
        .method("getNormal", &Contact::getNormal);
}

}  // namespace physics
