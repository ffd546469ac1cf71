/*
 * Ties two shapes together, shows scripts the normal and manifolds, and passes what they report on
 * to sink. Views are made on first request and later refreshed in place, so a reference a script
 * holds stays the same object. Raw pointers to a contact can sit in its bodies' lists, one keep
 * slot and its shapes' recentContact, and the destructor clears them all.
 */
#include "physics/Contact.h"

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "runtime/ClassBuilder.h"

namespace physics {

Contact::Contact(rt::Ref<Shape> a, rt::Ref<Shape> b) : shape1_(std::move(a)), shape2_(std::move(b)) {}

RigidBody* Contact::getBody1() const {
    return shape1_ ? shape1_->getBody() : nullptr;
}

RigidBody* Contact::getBody2() const {
    return shape2_ ? shape2_->getBody() : nullptr;
}

Vec3* Contact::getNormal() const {
    if (!normalView_) normalView_ = rt::make<Vec3>(nx_, ny_, nz_);
    viewed_ = true;
    return normalView_.get();
}

// Without a view there is nothing to refresh: getNormal copies the current values when it makes
// one.
void Contact::showNormal() {
    if (normalView_) normalView_->set(nx_, ny_, nz_);
}

void Contact::showManifold(size_t i) {
    if (i >= views_.size() || !views_[i]) return;
    const ManifoldState& m = state(i);
    views_[i]->normal->set(m.nx, m.ny, m.nz);
    views_[i]->numPoints = m.numPoints;
}

Manifold* Contact::view(size_t i) const {
    // Grows only as far as asked, so earlier slots may stay null.
    if (views_.size() <= i) views_.resize(i + 1);
    if (!views_[i]) {
        const ManifoldState& m = state(i);
        views_[i] = rt::make<Manifold>();
        views_[i]->normal->set(m.nx, m.ny, m.nz);
        views_[i]->numPoints = m.numPoints;
    }
    viewed_ = true;
    return views_[i].get();
}

Manifold* Contact::manifoldAt(int32_t index) {
    return prepareManifold(index) ? view(size_t(index)) : nullptr;
}

void Contact::makeManifold() {
    // Tested before made_ rises: only manifolds past the first kInline take an entry in more_.
    if (size_t(made_) >= kInline) more_.emplace_back();
    ++made_;
}

// Matches by identity. The check on m keeps a null from matching an unfilled slot, and -1 makes
// initManifoldAt and setResultAt do nothing.
int32_t Contact::indexOf(const Manifold* m) const {
    for (size_t i = 0; i < views_.size(); ++i)
        if (m && views_[i].get() == m) return int32_t(i);
    return -1;
}

void Contact::initManifold(Manifold* m) {
    initManifoldAt(indexOf(m));
}

void Contact::setResult(DetectorResult* result, Manifold* m) {
    setResultAt(indexOf(m), result);
}

void Contact::initManifoldAt(int32_t i) {
    if (sink && i >= 0) sink->initManifold(i);
}

void Contact::setResultAt(int32_t i, DetectorResult* result) {
    if (sink && result && i >= 0) sink->setResult(i, *result);
}

void Contact::clearManifolds(int32_t count) {
    if (sink) sink->clearManifolds(count < 0 ? 0 : count);
}

void Contact::traverse(rt::Tracer& t) {
    for (auto& m : views_) t(m);
    t(shape1_);
    t(shape2_);
    t(normalView_);
    RefObj::traverse(t);
}

// A contact may die in a collection before its world clears it: it leaves the bodies'
// lists itself, so that no body keeps pointing at it.
Contact::~Contact() {
    leaveShapes();
    forgetKept();
    unlinkFromBodies();
}

// Slot and contact point at each other. Storing a contact first empties the slot that held it, so
// it is never in two; a null contact just empties this slot.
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

// A contact has one pair of links per side. sideOf(b) picks the neighbour's links for the same
// body, as b may be on a different side there.
void Contact::unlinkFromBodies() {
    for (int side = 0; side < 2; ++side) {
        RigidBody* b = linked[side];
        if (!b) continue;
        Contact *p = prev[side], *n = next[side];
        if (p) p->next[p->sideOf(b)] = n;
        if (n) n->prev[n->sideOf(b)] = p;
        // An end moves only if this contact was that end; for a sole contact both become null.
        b->setContactEnds(b->firstContact() == this ? n : b->firstContact(),
                          b->lastContact() == this ? p : b->lastContact());
        // Cleared so that a repeated call finds nothing to unlink.
        linked[side] = nullptr;
        prev[side] = next[side] = nullptr;
    }
}

void Contact::leaveShapes() {
    // A shape's recentContact may name another contact by now, which must stay.
    for (Shape* s : {shape1_.get(), shape2_.get()})
        if (s && s->recentContact == this) s->recentContact = nullptr;
}

void Contact::clearReferences() {
    // Must precede dropping the shapes, since afterwards their recentContact could not be reached
    // to clear it.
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
