#include "physics/Contact.h"

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"

namespace physics {

Contact::Contact(rt::Ref<Shape> a, rt::Ref<Shape> b)
    : shape1_(std::move(a)), shape2_(std::move(b)), normal_(rt::make<Vec3>()) {}

RigidBody* Contact::getBody1() const {
    return shape1_ ? shape1_->getBody() : nullptr;
}

RigidBody* Contact::getBody2() const {
    return shape2_ ? shape2_->getBody() : nullptr;
}

void Contact::addManifold(double nx, double ny, double nz, int32_t points) {
    if (size_t(numManifolds_) == made_) makeManifold();
    Manifold& m = *made(size_t(numManifolds_++));
    m.normal->set(nx, ny, nz);
    m.numPoints = points;
}

Manifold* Contact::manifoldAt(int32_t index) {
    if (index < 0 || index > 64) return nullptr;  // a bound on what a detector may ask
    while (made_ <= size_t(index)) makeManifold();
    return made(size_t(index));
}

void Contact::makeManifold() {
    if (made_ < kInline)
        first_[made_] = rt::make<Manifold>();
    else
        more_.push_back(rt::make<Manifold>());
    ++made_;
}

int32_t Contact::indexOf(const Manifold* m) const {
    for (size_t i = 0; i < made_; ++i)
        if (made(i) == m) return int32_t(i);
    return -1;
}

void Contact::initManifold(Manifold* m) {
    int32_t i = indexOf(m);
    if (sink && i >= 0) sink->initManifold(i);
}

void Contact::setResult(DetectorResult* result, Manifold* m) {
    int32_t i = indexOf(m);
    if (sink && result && i >= 0) sink->setResult(i, *result);
}

void Contact::clearManifolds(int32_t count) {
    if (sink) sink->clearManifolds(count < 0 ? 0 : count);
}

void Contact::traverse(rt::Tracer& t) {
    for (auto& m : first_) t(m);
    for (auto& m : more_) t(m);
    t(shape1_);
    t(shape2_);
    t(normal_);
    RefObj::traverse(t);
}

// A contact may die in a collection before its world clears it: it leaves the bodies'
// lists itself, so that no body keeps pointing at it.
Contact::~Contact() {
    leaveShapes();
    forgetKept();
    unlinkFromBodies();
}

void Contact::keep(Contact** slot, Contact* contact) {
    if (*slot == contact) return;
    if (*slot) (*slot)->keptIn = nullptr;
    *slot = nullptr;
    if (!contact) return;
    contact->forgetKept();
    *slot = contact;
    contact->keptIn = slot;
}

void Contact::forgetKept() {
    if (keptIn) *keptIn = nullptr;
    keptIn = nullptr;
}

void Contact::unlinkFromBodies() {
    for (int side = 0; side < 2; ++side) {
        RigidBody* b = linked[side];
        if (!b) continue;
        Contact *p = prev[side], *n = next[side];
        if (p) p->next[p->sideOf(b)] = n;
        if (n) n->prev[n->sideOf(b)] = p;
        b->setContactEnds(b->firstContact() == this ? n : b->firstContact(),
                          b->lastContact() == this ? p : b->lastContact());
        linked[side] = nullptr;
        prev[side] = next[side] = nullptr;
    }
}

void Contact::leaveShapes() {
    for (Shape* s : {shape1_.get(), shape2_.get()})
        if (s && s->recentContact == this) s->recentContact = nullptr;
}

void Contact::clearReferences() {
    leaveShapes();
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
        .method("getNormal", &Contact::getNormal)
        .method("getNumManifolds", &Contact::getNumManifolds)
        .method("getManifold", &Contact::getManifold)
        .method("initManifold", &Contact::initManifold)
        .method("setResult", &Contact::setResult)
        .method("clearManifolds", &Contact::clearManifolds)
        .property("_b1", &Contact::getBody1)
        .property("_b2", &Contact::getBody2);
}

}  // namespace physics
