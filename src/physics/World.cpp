#include "physics/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "physics/BulletFields.h"
#include "physics/WorldEngine.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Prefetch.h"

namespace physics {

namespace {

RigidBody* kitBodyOf(const btCollisionObject* o) {
    return o ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
}

// A compound's child index is the shape's place in its body's list.
Shape* kitShapeAt(const btCollisionObject* o, int child) {
    const RigidBody* body = kitBodyOf(o);
    return body ? body->getShape(child) : nullptr;
}

// Bullet takes the product of the two values; the kit takes their geometric mean, so that
// a low-friction shape on a high-friction floor does not slide as on ice.
double geometricMean(double a, double b) {
    double p = a * b;
    return p > 0 ? std::sqrt(p) : 0;
}

// The material means of a point's two shapes. Most pairs of a world join shapes of the same few
// materials (every loose item on the ground), so the means are taken again only when the
// materials differ from the last pair's.
struct PairMeans {
    double friction1 = 0, friction2 = 0, restitution1 = 0, restitution2 = 0;
    bool taken = false;
    double friction = 0, restitution = 0;
    void take(const Shape* a, const Shape* b) {
        const double f1 = a->getFriction(), f2 = b->getFriction();
        const double r1 = a->getRestitution(), r2 = b->getRestitution();
        if (taken && f1 == friction1 && f2 == friction2 && r1 == restitution1 && r2 == restitution2) return;
        taken = true;
        friction1 = f1, friction2 = f2, restitution1 = r1, restitution2 = r2;
        friction = geometricMean(f1, f2);
        restitution = geometricMean(r1, r2);
    }
};

struct BoxCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Keeps every hit: the fraction it answers is never lowered, so Bullet does not stop at the
// nearest one.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        double fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

// A manifold's points lie at its front and its bodies at its back; Bullet's bodies lead to the
// kit's, their first shapes (whose references the kit's bodies hold) and the contacts those last
// had, each found through the one before. The pass asks for them in stages a few manifolds
// ahead, each stage reading only what an earlier one fetched.
// The manifold's body on one side, unless the manifold before has it too (the ground, in most
// manifolds of an area): that one was asked for a manifold earlier.
const btCollisionObject* newBody(btPersistentManifold* const* list, int at, int side) {
    const auto bodyOf = [side](const btPersistentManifold* m) { return side ? m->getBody1() : m->getBody0(); };
    const btCollisionObject* o = bodyOf(list[at]);
    return at > 0 && bodyOf(list[at - 1]) == o ? nullptr : o;
}

void prefetchManifold(btPersistentManifold* const* list, int n, int i) {
    constexpr int kManifold = 10, kBodies = 8, kKitBodies = 6, kShapes = 4, kContacts = 2;
    if (i + kManifold < n) {
        const btPersistentManifold* m = list[i + kManifold];
        rt::prefetchLines(m, 256);
        rt::prefetchLines(reinterpret_cast<const char*>(m + 1) - 128, 128);
    }
    // Of Bullet's body the pass reads only the kit's body it points to.
    if (i + kBodies < n)
        for (int side = 0; side < 2; ++side)
            if (const btCollisionObject* o = newBody(list, i + kBodies, side))
                rt::prefetchLines(BulletFields::userPointerOf(o), sizeof(void*));
    if (i + kKitBodies < n)
        for (int side = 0; side < 2; ++side)
            if (const btCollisionObject* o = newBody(list, i + kKitBodies, side)) rt::prefetchLines(o->getUserPointer(), 128);
    if (i + kShapes < n)
        for (int side = 0; side < 2; ++side)
            if (const RigidBody* b = kitBodyOf(newBody(list, i + kShapes, side)); b && b->getNumShapes() > 0)
                rt::prefetchLines(b->getShape(0), 128);
    if (i + kContacts < n)
        for (int side = 0; side < 2; ++side)
            if (const RigidBody* b = kitBodyOf(newBody(list, i + kContacts, side)); b && b->getNumShapes() > 0)
                rt::prefetchLines(b->getShape(0)->recentContact, 192);
}

}  // namespace

size_t World::PairHash::operator()(const PairKey& k) const noexcept {
    return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
}

World::World()
    : engine_(std::make_unique<WorldEngine>(*this)),
      matrix_(rt::make<CollisionMatrix>()),
      hit_(rt::make<RayCastHit>()),
      place_(rt::make<Transform>()) {}

World::~World() {
    detachAll();
}

// Bullet must forget the joints and bodies before its world goes; they may outlive it.
void World::detachAll() {
    // Bodies may outlive the world: none may keep pointing at its contacts.
    for (auto& c : contacts_)
        if (c) unlinkContact(c.get()), forgetRecent(c.get());
    for (RigidBody* b : dirtyBodies_) b->broadphaseDirty = false;
    dirtyBodies_.clear();
    for (auto& j : joints_) {
        engine_->dynamics().removeConstraint(j->constraint());
        j->attach(nullptr);
    }
    for (auto& b : bodies_) {
        if (!b) continue;
        engine_->dynamics().removeRigidBody(b->bulletBody());
        b->attach(nullptr);
    }
    joints_.clear();
    bodies_.clear();
    bodyHoles_ = 0;
}

rt::Ref<Vec3> World::getGravity() const {
    btVector3 g = engine_->dynamics().getGravity();
    return rt::make<Vec3>(g.x(), g.y(), g.z());
}

void World::setGravity(double x, double y, double z) {
    if (refuseNonFinite(std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "gravity")) return;
    engine_->dynamics().setGravity(btVector3(x, y, z));
    for (const rt::Ref<RigidBody>& b : bodies_)
        if (b) b->applyGravity(gravityVector());
}

btVector3 World::gravityVector() const {
    return engine_->dynamics().getGravity();
}

void World::step(double h) {
    if (refuseNonFinite(std::isfinite(h), "time step") || h <= 0) return;
    if (stepping_) rt::throwError("The world cannot step while it steps");
    ++reports_;
    began_.clear();
    last_ = {};
    flushBroadphase();
    try {
        stepEngine(h);
    } catch (...) {
        applyDeferred();
        throw;
    }
    applyDeferred();
    reportContacts();
    if (deferred_) std::rethrow_exception(std::exchange(deferred_, nullptr));
}

void World::stepEngine(double h) {
    struct Stepping {
        int& depth;
        explicit Stepping(int& d) : depth(d) { ++depth; }
        ~Stepping() { --depth; }
    } stepping(stepping_);
    engine_->dynamics().stepSimulation(h, 0, h);
}

// A held-back change that can no longer be made (its body joined another world meanwhile)
// is raised after the step, like a detector's error.
void World::applyDeferred() {
    std::vector<std::function<void()>> changes = std::move(deferredChanges_);
    deferredChanges_.clear();
    for (auto& change : changes) {
        try {
            change();
        } catch (...) {
            deferError(std::current_exception());
        }
    }
}

void World::addRigidBody(const rt::Ref<RigidBody>& body) {
    if (!body) return;
    if (body->getWorld() && body->getWorld() != this) rt::throwError("The body is in another world");
    // Even a body still in this world: it may be leaving in a change held back before this one.
    if (stepping_) return defer([this, body] { addRigidBody(body); });
    if (body->getWorld() == this) return;
    body->attach(this);
    if (bodyHoles_ * 2 > bodies_.size()) compactBodies();
    body->worldSlot = bodies_.size();
    bodies_.push_back(body);
    int32_t group = 0, mask = 0;
    for (int32_t i = 0; i < body->getNumShapes(); ++i) {
        group |= body->getShape(i)->getCollisionGroup();
        mask |= body->getShape(i)->getCollisionMask();
    }
    engine_->dynamics().addRigidBody(body->bulletBody(), group, mask);
    body->applyGravity(gravityVector());
    for (int32_t i = 0; i < body->getNumShapes(); ++i) trackShape(body->getShape(i), true);
}

void World::trackShape(Shape* shape, bool inWorld) {
    if (shape->getGeometry()->type() != Geometry::CUSTOM) return;
    auto it = std::find(customShapes_.begin(), customShapes_.end(), shape);
    if (inWorld && it == customShapes_.end()) customShapes_.push_back(shape);
    if (!inWorld && it != customShapes_.end()) customShapes_.erase(it);
}

void World::addJoint(const rt::Ref<Joint>& joint) {
    if (!joint) return;
    if (joint->getWorld() && joint->getWorld() != this) rt::throwError("The joint is in another world");
    if (stepping_) return defer([this, joint] { addJoint(joint); });
    if (joint->getWorld() == this) return;
    if (joint->getRigidBody1()->getWorld() != this || joint->getRigidBody2()->getWorld() != this)
        rt::throwError("A joint's bodies must be in the world first");
    engine_->dynamics().addConstraint(joint->constraint(), !joint->allowCollision());
    joint->attach(this);
    joints_.push_back(joint);
}

void World::removeJoint(Joint* joint) {
    if (joint && stepping_) return defer([this, keep = rt::Ref<Joint>(joint)] { removeJoint(keep.get()); });
    if (!joint || joint->getWorld() != this) return;
    rt::Ref<Joint> keep(joint);
    engine_->dynamics().removeConstraint(joint->constraint());
    joint->attach(nullptr);
    joints_.erase(std::find(joints_.begin(), joints_.end(), keep));
}

void World::removeRigidBody(RigidBody* body) {
    removeRigidBodyWithMask(body, nullptr, 0);
}

void World::removeRigidBodyWithMask(RigidBody* body, Shape* maskShape, int32_t mask) {
    if (body && stepping_)
        return defer([this, keep = rt::Ref<RigidBody>(body), shape = rt::Ref<Shape>(maskShape), mask] {
            removeRigidBodyWithMask(keep.get(), shape.get(), mask);
        });
    if (!body || body->getWorld() != this) {
        if (maskShape) maskShape->setCollisionMask(mask);
        return;
    }
    rt::Ref<RigidBody> keep(body);
    // Bullet would go on solving a constraint whose body it no longer steps.
    std::vector<rt::Ref<Joint>> linked;
    for (auto& j : joints_)
        if (j->getRigidBody1() == body || j->getRigidBody2() == body) linked.push_back(j);
    for (auto& j : linked) removeJoint(j.get());
    if (body->worldSlot < bodies_.size() && bodies_[body->worldSlot].get() == body) {
        bodies_[body->worldSlot] = nullptr;
        ++bodyHoles_;
    }
    forgetDirty(body);
    engine_->dynamics().removeRigidBody(body->bulletBody());
    body->attach(nullptr);
    for (int32_t i = 0; i < body->getNumShapes(); ++i) trackShape(body->getShape(i), false);
    if (maskShape) maskShape->setCollisionMask(mask);
    // The contacts end after the body has left, so an end hook sees it out of the world.
    for (int32_t i = 0; i < body->getNumShapes(); ++i) endContactsOf(body->getShape(i));
}

void World::refreshBroadphase(RigidBody* body) {
    if (body->broadphaseDirty) return;
    body->broadphaseDirty = true;
    dirtyBodies_.push_back(body);
}

void World::flushBroadphase() {
    // A query from a detector reads the boxes the step started with: a moved box would add
    // pairs to the table being walked.
    if (stepping_) return;
    engine_->refreshBoxes(dirtyBodies_);
    dirtyBodies_.clear();
}

void World::forgetDirty(RigidBody* body) {
    if (!body->broadphaseDirty) return;
    body->broadphaseDirty = false;
    dirtyBodies_.erase(std::find(dirtyBodies_.begin(), dirtyBodies_.end(), body));
}

// A changed filter must reach pairs that already overlap; Bullet only finds pairs when
// boxes move, so the body leaves and rejoins its broad phase.
void World::setBodyFilter(RigidBody* body, int32_t group, int32_t mask) {
    // The shapes' own filters hold at once (the contact pass reads them); the broad phase
    // takes the body's once its pairs are no longer walked.
    if (stepping_)
        return defer([this, keep = rt::Ref<RigidBody>(body)] {
            if (keep->getWorld() == this) keep->refreshFilter();
        });
    btBroadphaseProxy* proxy = body->bulletBody()->getBroadphaseHandle();
    if (proxy && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return;
    engine_->dynamics().removeRigidBody(body->bulletBody());
    engine_->dynamics().addRigidBody(body->bulletBody(), group, mask);
}

void World::wakeTouching(RigidBody* body) {
    btCollisionDispatcher& d = engine_->dispatcher();
    const btCollisionObject* self = body->bulletBody();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other = m->getBody0() == self   ? m->getBody1()
                                         : m->getBody1() == self ? m->getBody0()
                                                                 : nullptr;
        if (other && !other->isStaticObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void World::processManifolds() {
    btCollisionDispatcher& d = engine_->dispatcher();
    const int n = d.getNumManifolds();
    btPersistentManifold* const* list = n > 0 ? d.getInternalManifoldPointer() : nullptr;
    PairMeans means;
    for (int i = 0; i < n; ++i) {
        prefetchManifold(list, n, i);
        btPersistentManifold* m = list[i];
        // A point's child index is its shape's place in the body's list, which follows the
        // compound's children: the kit's bodies answer without Bullet's compound being read.
        const RigidBody* b1 = kitBodyOf(m->getBody0());
        const RigidBody* b2 = kitBodyOf(m->getBody1());
        if (!b1 || !b2) continue;
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            btManifoldPoint& p = m->getContactPoint(j);
            Shape* s1 = b1->getShape(p.m_index0);
            Shape* s2 = b2->getShape(p.m_index1);
            if (!s1 || !s2 || !Shape::groupsMeet(*s1, *s2)) {
                m->removeContactPoint(j);
                continue;
            }
            touch(s1, s2, p.m_normalWorldOnB, i);
            if (!s1->getAllowCollide() || !s2->getAllowCollide()) {
                m->removeContactPoint(j);
                continue;
            }
            means.take(s1, s2);
            p.m_combinedFriction = means.friction;
            p.m_combinedRestitution = means.restitution;
        }
    }
}

// A touching point joins its pair's contact while the pair's shapes and contact are at hand:
// the first point of a step sets the contact's normal and starts its manifolds, and each of
// Bullet's manifolds with points of the pair becomes one manifold of the contact (its points
// follow one another). The points of one pair follow one another too, so the pair is looked up
// once.
void World::touch(Shape* s1, Shape* s2, const btVector3& normal, int manifold) {
    Contact* c = last_.contact && last_.s1 == s1 && last_.s2 == s2 ? last_.contact : contactFor(s1, s2);
    const double sign = c->getShape1() == s1 ? 1 : -1;
    const double nx = sign * normal.x(), ny = sign * normal.y(), nz = sign * normal.z();
    if (c->reported != reports_) {
        c->reported = reports_;
        c->setNormal(nx, ny, nz);
        c->setTouching(true);
        c->resetManifolds();
        if (!c->announced) began_.emplace_back(c);
    }
    if (last_.contact == c && last_.manifold == manifold)
        c->addPoint();
    else
        c->addManifold(nx, ny, nz, 1);
    last_ = {s1, s2, manifold, c};
}

void World::callBoth(Contact* c, bool begin) {
    ContactCallback* a = c->getShape1()->getContactCallback();
    ContactCallback* b = c->getShape2()->getContactCallback();
    for (ContactCallback* cb : {a, b == a ? nullptr : b}) {
        if (!cb) continue;
        if (begin)
            cb->beginContact(c);
        else
            cb->endContact(c);
    }
}

// The pairs that touched in this step (their contacts filled as the manifold pass found them)
// become the contact list: pairs no longer touching end (in the order they began), new pairs
// begin (in manifold order). The lists are settled before any callback runs, since a callback
// may remove bodies.
void World::reportContacts() {
    const uint64_t report = reports_;
    std::vector<rt::Ref<Contact>> began = std::move(began_);
    began_.clear();
    last_ = {};
    // Contacts a detector was handed but that found nothing are dropped without a word. The
    // list closes up in place: its references move rather than being copied, so a step
    // neither counts every contact up and down nor makes each a candidate of the collector.
    std::vector<rt::Ref<Contact>> ending, dropped;
    size_t n = 0;
    // The contacts lie apart in memory: each is asked for a few places ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < contacts_.size(); ++i) {
        if (i + kAhead < contacts_.size()) rt::prefetchLines(contacts_[i + kAhead].get());
        rt::Ref<Contact>& c = contacts_[i];
        if (!c) continue;
        if (c->reported == report) {
            c->slot = n;
            contacts_[n++] = std::move(c);
            continue;
        }
        unlinkContact(c.get());
        forgetContact(c.get());
        (c->announced ? ending : dropped).push_back(std::move(c));
    }
    contacts_.resize(n);
    holes_ = 0;
    dropped.clear();
    endContacts(ending);
    for (auto& c : began)
        if (c->isTouching()) {
            c->announced = true;
            callBoth(c.get(), true);
        }
}

Contact* World::findContact(Shape* s1, Shape* s2) const {
    for (const Shape* s : {s1, s2})
        if (Contact* c = s->recentContact; c && c->joins(s1, s2)) return c;
    auto it = contactIndex_.find({s1, s2});
    if (it == contactIndex_.end()) it = contactIndex_.find({s2, s1});
    if (it == contactIndex_.end()) return nullptr;
    remember(it->second);
    return it->second;
}

void World::remember(Contact* c) {
    for (Shape* s : {c->getShape1(), c->getShape2()})
        if (s) s->recentContact = c;
}

void World::forgetRecent(Contact* c) {
    for (Shape* s : {c->getShape1(), c->getShape2()})
        if (s && s->recentContact == c) s->recentContact = nullptr;
}

Contact* World::contactFor(Shape* s1, Shape* s2) {
    if (Contact* c = findContact(s1, s2)) return c;
    auto fresh = rt::make<Contact>(rt::Ref<Shape>(s1), rt::Ref<Shape>(s2));
    fresh->setTouching(false);
    contactIndex_[{s1, s2}] = fresh.get();
    remember(fresh.get());
    fresh->slot = contacts_.size();
    contacts_.push_back(fresh);
    linkContact(fresh.get());
    return fresh.get();
}

// A new contact goes to the end of both bodies' lists, as it goes to the end of the world's,
// so each body's list keeps the world's order. A contact links only bodies on both sides.
void World::linkContact(Contact* c) {
    RigidBody *b1 = c->getBody1(), *b2 = c->getBody2();
    if (!b1 || !b2) return;
    RigidBody* sides[2] = {b1, b2 == b1 ? nullptr : b2};
    for (int side = 0; side < 2; ++side) {
        RigidBody* b = sides[side];
        if (!b) continue;
        c->linked[side] = b;
        c->prev[side] = b->lastContact();
        c->next[side] = nullptr;
        if (Contact* tail = b->lastContact()) tail->next[tail->sideOf(b)] = c;
        b->setContactEnds(b->firstContact() ? b->firstContact() : c, c);
    }
}

void World::unlinkContact(Contact* c) {
    c->unlinkFromBodies();
}

void World::forgetContact(Contact* c) {
    contactIndex_.erase({c->getShape1(), c->getShape2()});
    forgetRecent(c);
    c->forgetKept();
}

Contact* World::contactFor(Shape* s1, Shape* s2, Contact** kept) {
    Contact* c = *kept;
    if (c && c->joins(s1, s2)) return c;
    c = contactFor(s1, s2);
    Contact::keep(kept, c);
    return c;
}

// Out of the index and the body lists at once; the world's list keeps a hole until read.
void World::dropContact(Contact* c) {
    unlinkContact(c);
    forgetContact(c);
    if (detecting_ > 0) droppedInUse_.push_back(std::move(contacts_[c->slot]));
    contacts_[c->slot] = nullptr;
    ++holes_;
}

void World::detectionEnds() {
    matrix_->detectionEnds();
    if (--detecting_ == 0) droppedInUse_.clear();
}

void World::compactContacts() const {
    if (holes_ == 0) return;
    size_t n = 0;
    for (auto& c : contacts_)
        if (c) {
            c->slot = n;
            contacts_[n++] = std::move(c);
        }
    contacts_.resize(n);
    holes_ = 0;
}

int32_t World::getNumContacts() const {
    compactContacts();
    return int32_t(contacts_.size());
}

void World::deferError(std::exception_ptr error) {
    if (!deferred_) deferred_ = error;
}

std::vector<rt::Ref<ContactLink>> World::contactLinksOf(const RigidBody* body) const {
    std::vector<rt::Ref<ContactLink>> links;
    if (!body || body->getWorld() != this) return links;
    for (Contact* c = body->firstContact(); c; c = c->nextOf(body))
        if (RigidBody* other = c->otherOf(body))
            links.push_back(rt::make<ContactLink>(rt::Ref<Contact>(c), rt::Ref<RigidBody>(other)));
    return links;
}

void World::endContacts(const std::vector<rt::Ref<Contact>>& ending) {
    for (auto& c : ending) {
        c->setTouching(false);
        c->resetManifolds();
        // A pair whose body left during this step's begin calls was never announced.
        if (c->announced) callBoth(c.get(), false);
    }
}

// Walks only the shape's body's list, which holds every contact of its shapes in list order.
void World::endContactsOf(Shape* shape) {
    RigidBody* body = shape->getBody();
    if (!body) return;
    std::vector<rt::Ref<Contact>> ending;
    for (Contact* c = body->firstContact(); c; c = c->nextOf(body))
        if (c->getShape1() == shape || c->getShape2() == shape) ending.emplace_back(c);
    for (auto& c : ending) dropContact(c.get());
    endContacts(ending);
}

// The bodies before the first hole keep their places (and are not touched).
void World::compactBodies() const {
    if (bodyHoles_ == 0) return;
    size_t n = 0;
    while (bodies_[n]) ++n;
    for (size_t i = n; i < bodies_.size(); ++i)
        if (bodies_[i]) {
            bodies_[i]->worldSlot = n;
            bodies_[n++] = std::move(bodies_[i]);
        }
    bodies_.resize(n);
    bodyHoles_ = 0;
}

int32_t World::getNumRigidBodies() const {
    return int32_t(bodies_.size() - bodyHoles_);
}

RigidBody* World::getRigidBody(int32_t index) const {
    compactBodies();
    if (index < 0 || size_t(index) >= bodies_.size()) return nullptr;
    return bodies_[size_t(index)].get();
}

Contact* World::getContact(int32_t index) const {
    compactContacts();
    if (index < 0 || size_t(index) >= contacts_.size()) return nullptr;
    return contacts_[size_t(index)].get();
}

void World::aabbTest(AabbTestCallback* callback, Aabb* box) {
    if (!callback || !box || refuseNonFinite(box->isFinite(), "query box")) return;
    flushBroadphase();
    BoxCollector collector;
    engine_->dynamics().getBroadphase()->aabbTest(btVector3(box->minX, box->minY, box->minZ),
                                                  btVector3(box->maxX, box->maxY, box->maxZ), collector);
    std::vector<rt::Ref<Shape>> found;
    auto scratch = rt::make<Aabb>();
    for (btCollisionObject* o : collector.objects) {
        RigidBody* body = kitBodyOf(o);
        if (!body) continue;
        for (int32_t i = 0; i < body->getNumShapes(); ++i) {
            body->getShape(i)->getAabb(scratch.get());
            if (scratch->overlaps(*box)) found.emplace_back(body->getShape(i));
        }
    }
    for (auto& s : found) callback->process(s.get());
}

void World::rayCast(RayCastCallback* callback, Vec3* from, Vec3* to) {
    if (!callback || !from || !to || refuseNonFinite(from->isFinite() && to->isFinite(), "ray")) return;
    btVector3 a = toBt(*from), b = toBt(*to);
    if (a == b) return;
    flushBroadphase();
    RayCollector collector;
    engine_->dynamics().rayTest(a, b, collector);
    std::vector<std::pair<rt::Ref<Shape>, RayCollector::Hit>> found;
    for (auto& h : collector.hits)
        if (Shape* s = kitShapeAt(h.object, h.child)) found.emplace_back(rt::Ref<Shape>(s), h);
    for (auto& [shape, h] : found) {
        btVector3 p = a.lerp(b, h.fraction);
        hit_->fraction = h.fraction;
        hit_->position->set(p.x(), p.y(), p.z());
        hit_->normal->set(h.normal.x(), h.normal.y(), h.normal.z());
        callback->process(shape.get(), hit_.get());
    }
    rayCastCustom(callback, from, to);
}

// Custom shapes after Bullet's: their geometry places the hit (for the voxel ground the
// normal field names the cell hit).
void World::rayCastCustom(RayCastCallback* callback, Vec3* from, Vec3* to) {
    std::vector<rt::Ref<Shape>> shapes(customShapes_.begin(), customShapes_.end());
    for (auto& s : shapes) {
        if (!s->getBody() || s->getBody()->getWorld() != this) continue;
        btTransform t = s->getBody()->bulletBody()->getWorldTransform() *
                        btTransform(toBt(*s->getLocalRotation()), toBt(*s->getLocalPosition()));
        fromBt(t, *place_);
        if (s->getGeometry()->rayCast(from, to, place_.get(), hit_.get())) callback->process(s.get(), hit_.get());
    }
}

void World::traverse(rt::Tracer& t) {
    // Counted but not cleared by the collector: Bullet holds the bodies' and joints' parts
    // until clearReferences takes them out of it.
    for (const auto& b : bodies_)
        if (b) t(b);
    for (const auto& j : joints_) t(j);
    for (auto& c : contacts_)
        if (c) t(c);
    t(hit_);
    t(detectorArgs_.result);
    t(detectorArgs_.place0);
    t(detectorArgs_.place1);
    t(matrix_);
    t(place_);
    RefObj::traverse(t);
}

void World::clearReferences() {
    detachAll();
    for (auto& c : contacts_)
        if (c) c->forgetKept();
    contacts_.clear();
    holes_ = 0;
    contactIndex_.clear();
    RefObj::clearReferences();
}

void World::reflect(rt::ClassBuilder<World>& c) {
    c.name("physics.World")
        .ctor<>()
        .method("getGravity", &World::getGravity)
        .method("setGravity", &World::setGravity)
        .method("step", &World::step)
        .method("addRigidBody", &World::addRigidBody)
        .method("removeRigidBody", &World::removeRigidBody)
        .method("getNumRigidBodies", &World::getNumRigidBodies)
        .method("addJoint", &World::addJoint)
        .method("removeJoint", &World::removeJoint)
        .method("getNumJoints", &World::getNumJoints)
        .method("aabbTest", &World::aabbTest)
        .method("rayCast", &World::rayCast)
        .method("getNumContacts", &World::getNumContacts)
        .method("getContact", &World::getContact)
        .method("getCollisionMatrix", &World::getCollisionMatrix);
}

}  // namespace physics
