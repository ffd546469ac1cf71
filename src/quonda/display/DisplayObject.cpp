/*
 * Implements a node of the display tree: its drawable, its links to parent and stage, and the
 * world matrices it caches. A change only sets bits in invalid; the matching matrix is rebuilt
 * when a draw or a getter next needs it, and the rebuild asks the parent for its world matrix,
 * which may rebuild in turn up to the root. addedToParent, removedFromParent and setStage run the
 * attachment protocol, firing events at fixed points between the link changes. setStage and
 * set_displayable share the counting of the drawable, which is tied to the node being on a stage.
 */
#include "quonda/display/DisplayObject.h"

#include "platform/Framebuffer.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Stage.h"
#include "quonda/display/Transform.h"
#include "quonda/event/Event.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::display {

using renderer::Matrix2D;
using renderer::Point2D;

namespace {

// (x, y) through m, written into p or into a new point.
rt::Ref<Point2D> mapPoint(const Matrix2D& m, Point2D* p, bool clone) {
    rt::checkNotNull(p);
    // Both results are computed before either is stored, because y needs the old p->x. With a = 0,
    // b = 1, c = -1, d = 0, tx = 10, ty = 0 the point (3, 4) becomes (6, 3); storing x first would
    // make y 6.
    const double x = p->x * m.a + p->y * m.c + m.tx;
    const double y = p->x * m.b + p->y * m.d + m.ty;
    if (clone) return rt::make<Point2D>(x, y);
    p->x = x;
    p->y = y;
    return rt::Ref<Point2D>(p);
}

}  // namespace

DisplayObject::DisplayObject(Displayable* d) {
    // The constructor's own virtual call reaches this class's set_displayable; a subclass
    // that overrides it sees the drawable through its own constructor. Off stage nothing
    // is counted either way.
    set_displayable(d);
    // The transforms call back into the node; the collector reclaims the cycle.
    placement().invalidate = rt::bindMethod(this, &DisplayObject::transformChanged);
    colour().invalidate = rt::bindMethod(this, &DisplayObject::colorChanged);
}

DisplayObject::~DisplayObject() = default;

void DisplayObject::transformChanged() {
    invalidate(true);
}

void DisplayObject::colorChanged() {
    invalidate(false);
}

// Only adds bits; the gen methods clear them. A move makes the world matrix and its inverse stale
// together, while a colour change leaves both usable.
void DisplayObject::invalidate(bool transformChanged) {
    invalid |= transformChanged ? (TRANSFORM | INVERSE) : COLOR;
}

void DisplayObject::render(platform::Framebuffer* g, renderer::BlendMode* blend) {
    // Only the node's own visibility and alpha are tested here. doRender repeats none of these
    // tests, so a direct call draws a hidden node too.
    if (!visible) return;
    // Written so that NaN fails too.
    if (!(colour().alpha > 0)) return;
    if (!canDisplay()) return;
    doRender(g, blend);
}

void DisplayObject::doRender(platform::Framebuffer* g, renderer::BlendMode* blend) {
    Displayable* d = rt::checkNotNull(displayable.get());
    // A script may have written the caches by name; a missing one is rebuilt.
    if ((invalid & TRANSFORM) || !transformMatrix) genTransform();
    if ((invalid & COLOR) || !colorMatrix) genColor();
    // The node's own blend mode wins over the one passed in.
    d->render(g, transformMatrix.get(), colorMatrix.get(), blendMode ? blendMode.get() : blend);
}

bool DisplayObject::canDisplay() {
    Displayable* d = displayable.get();
    return d && d->canRender();
}

// Returns the cached matrix itself, not a copy. Callers must not modify it, and its contents
// change at the next rebuild.
Matrix2D* DisplayObject::getWorldTransform() {
    if ((invalid & TRANSFORM) || !transformMatrix) genTransform();
    return transformMatrix.get();
}

Matrix2D* DisplayObject::getInverseWorldTransform() {
    if ((invalid & INVERSE) || !inverseTransform) genInverse();
    return inverseTransform.get();
}

renderer::ColorMatrix* DisplayObject::getWorldColor() {
    if ((invalid & COLOR) || !colorMatrix) genColor();
    return colorMatrix.get();
}

void DisplayObject::genTransform() {
    // Cleared before the work, so an invalidation that arrives during the rebuild is kept for the
    // next one.
    invalid &= ~TRANSFORM;
    if (!transformMatrix) transformMatrix = rt::make<Matrix2D>();
    placement().writeMatrix(*transformMatrix);
    // The node's placement applies first and the parent's world matrix after it. A node at x = 10
    // inside a parent at x = 100 with scale 2 has its origin at 10 * 2 + 100 = 120.
    if (DisplayObjectContainer* p = parent.get()) transformMatrix->concat(p->getWorldTransform());
}

// The inverse has its own flag because getWorldTransform may already have refreshed the forward
// matrix and cleared TRANSFORM while the inverse is still stale. Inverting a copy leaves the
// cached world matrix intact.
void DisplayObject::genInverse() {
    invalid &= ~INVERSE;
    const Matrix2D* world = getWorldTransform();
    if (!inverseTransform) inverseTransform = rt::make<Matrix2D>();
    inverseTransform->copy(world);
    inverseTransform->invert();
}

void DisplayObject::genColor() {
    invalid &= ~COLOR;
    if (!colorMatrix) colorMatrix = rt::make<renderer::ColorMatrix>();
    colour().writeMatrix(*colorMatrix);
    // Alphas multiply down the tree: 0.5 under a parent of 0.5 ends up as 0.25. The parent's
    // elements are copied out because the multiplication takes a plain array of 16 numbers.
    if (DisplayObjectContainer* p = parent.get()) {
        const renderer::ColorMatrix* up = p->getWorldColor();
        double elements[16];
        for (int32_t k = 0; k < 16; ++k) elements[k] = up->_get(k);
        // The parent's adjustment applies after the node's own.
        colorMatrix->multiplyThisNative(elements, true);
    }
}

rt::Ref<Point2D> DisplayObject::globalToLocal(Point2D* p, bool clone) {
    return mapPoint(*getInverseWorldTransform(), p, clone);
}

rt::Ref<Point2D> DisplayObject::localToGlobal(Point2D* p, bool clone) {
    return mapPoint(*getWorldTransform(), p, clone);
}

void DisplayObject::remove() {
    // The local reference holds the container through the call, since removedFromParent sets the
    // parent link to null.
    if (rt::Ref<DisplayObjectContainer> p = parent) p->removeChild(this);
}

void DisplayObject::announce(const rt::String& type) {
    // The event object is made only when somebody listens, so attaching nodes without listeners
    // allocates none.
    if (!hasEventListener(type)) return;
    auto e = rt::make<event::Event>(type);
    dispatchEvent(e.get());
}

void DisplayObject::addedToParent(DisplayObjectContainer* newParent) {
    // Removing the node from its old container, or a listener, may drop the last other reference
    // to it.
    rt::Ref<DisplayObject> keep(this);
    if (!parent) {
        invalidate(false);
        invalidate(true);
    } else {
        // The old container is expected to run removedFromParent, which marks the caches stale, so
        // only the branch for a node without a parent does that itself.
        rt::Ref<DisplayObjectContainer>(parent)->removeChild(this);
    }
    // The parent is set before the stage, so a listener for the stage event already sees the new
    // parent. The added event comes last, once both links are in place.
    parent = newParent;
    if (newParent && newParent->stage) setStage(newParent->stage.get());
    announce(event::Event::addedType());
}

// Mirrors addedToParent: the removed event fires while parent and stage are still set, then the
// stage goes, then the parent. The caches are marked last because they still contain the old
// parent's matrices.
void DisplayObject::removedFromParent() {
    rt::Ref<DisplayObject> keep(this);
    announce(event::Event::removedType());
    if (stage) setStage(nullptr);
    parent = nullptr;
    invalidate(false);
    invalidate(true);
}

void DisplayObject::setStage(Stage* newStage) {
    // Being given the current stage again must not count the drawable twice or repeat the events.
    if (newStage == stage.get()) return;
    rt::Ref<DisplayObject> keep(this);
    // The new reference comes first, so a drawable moved straight from one stage to
    // another never reaches 0 on the way.
    if (newStage) {
        // In a move between stages the count goes from 1 to 2 here and back to 1 below. When the
        // node leaves for no stage, only the decRef runs.
        if (Displayable* d = displayable.get()) d->incRef();
    }
    if (rt::Ref<Stage> old = stage) {
        // Compared as objects: the focus is held through its Focusable side.
        if (old->getFocus().object() == this) old->setFocus(nullptr);
        // Fired while stage still points to the old one, so listeners can reach it; the added
        // event further down fires after the link has changed.
        announce(event::Event::removedFromStageType());
        if (Displayable* d = displayable.get()) d->decRef();
    }
    stage = newStage;
    if (newStage) announce(event::Event::addedToStageType());
}

Displayable* DisplayObject::set_displayable(Displayable* value) {
    InterfaceRef<Displayable> next(value);
    if (next == displayable) return value;
    // Off stage the drawable is just swapped; setStage counts whichever one is there when the node
    // arrives on a stage.
    if (stage) {
        // The old one may go with its last reference: keep it for the call.
        InterfaceRef<Displayable> old = displayable;
        if (old) old->decRef();
        if (next) next->incRef();
    }
    displayable = next;
    return value;
}

rt::Dynamic DisplayObject::displayableValue() const {
    return displayable.toValue();
}

void DisplayObject::setDisplayableValue(const rt::Dynamic& v) {
    displayable = InterfaceRef<Displayable>::fromValue(v);
}

rt::Dynamic DisplayObject::setDisplayableByName(const rt::Dynamic& v) {
    // The temporary reference lasts until the end of this statement, so the pointer stays valid
    // throughout the call.
    set_displayable(InterfaceRef<Displayable>::fromValue(v).get());
    // A value that is not a drawable is answered with null instead of being echoed back.
    return v.as<Displayable>() ? v : rt::Dynamic();
}

// By name the protocol only runs for a node its container really lists: a call that made
// a node its own ancestor would make every later walk up the tree endless.
void DisplayObject::addedToParentByName(DisplayObjectContainer* newParent) {
    bool listed = newParent && newParent->getChildIndex(this) >= 0;
    // Climbs from the new parent to the root looking for this node. If A contains B and B lists A,
    // attaching A to B finds A directly above B and is refused. The loop stops at the first hit.
    for (DisplayObject* up = newParent; listed && up; up = up->parent.get()) {
        if (up == this) listed = false;
    }
    if (!listed) rt::throwValue(rt::Dynamic("Invalid child"));
    addedToParent(newParent);
}

void DisplayObject::removedFromParentByName() {
    // The parent must still list the node, so the events and stage changes do not run by name for
    // one that is already detached.
    if (!parent || parent->getChildIndex(this) < 0) rt::throwValue(rt::Dynamic("Invalid child"));
    removedFromParent();
}

double DisplayObject::get_x() const {
    return placement().x;
}
double DisplayObject::set_x(double value) {
    // Goes through the transform's setter instead of the field, so its callback can mark the world
    // matrices stale.
    return placement().set_x(value);
}
double DisplayObject::get_y() const {
    return placement().y;
}
double DisplayObject::set_y(double value) {
    return placement().set_y(value);
}

void DisplayObject::traverse(rt::Tracer& t) {
    // The drawable is held through an interface, so the collector is shown the object behind it;
    // the base class then adds its own references.
    t(displayable.objectRef());
    Animatable::traverse(t);
}

void DisplayObject::clearReferences() {
    // Lets go of the link that traverse reports and leaves the drawable's stage count alone.
    displayable = nullptr;
    Animatable::clearReferences();
}

void DisplayObject::reflect(rt::ClassBuilder<DisplayObject>& c) {
    using D = DisplayObject;
    // The names __addedToParent and __removedFromParent lead to the checked variants, while C++
    // callers use the unchecked methods and have to keep the container's list right themselves.
    c.name("com.brellwick.quonda.display.DisplayObject")
        .parent<Animatable>()
        .ctor<Displayable*>({rt::Dynamic()})
        .computedField("displayable", &D::displayableValue, &D::setDisplayableValue)
        .method("set_displayable", &D::setDisplayableByName)
        // The links keep the tree acyclic and the counts right: the attachment protocol
        // alone writes them.
        .fieldReadOnly("parent", &D::parent)
        .fieldReadOnly("stage", &D::stage)
        .field("blendMode", &D::blendMode)
        .fieldReadOnly("__transformMatrix", &D::transformMatrix)
        .fieldReadOnly("__inverseTransform", &D::inverseTransform)
        .fieldReadOnly("__colorMatrix", &D::colorMatrix)
        .field("invalid", &D::invalid)
        .property("x", &D::get_x, &D::set_x)
        .property("y", &D::get_y, &D::set_y)
        .method("__genTransform", &D::genTransform)
        .method("getWorldTransform", &D::getWorldTransform)
        .method("__genInverse", &D::genInverse)
        .method("getInverseWorldTransform", &D::getInverseWorldTransform)
        .method("__genColor", &D::genColor)
        .method("getWorldColor", &D::getWorldColor)
        .method("invalidate", &D::invalidate)
        .method("doRender", &D::doRender)
        .method("globalToLocal", &D::globalToLocal, {rt::Dynamic(true)})
        .method("localToGlobal", &D::localToGlobal, {rt::Dynamic(true)})
        .method("canDisplay", &D::canDisplay)
        .method("render", &D::render)
        .method("remove", &D::remove)
        .method("__addedToParent", &D::addedToParentByName)
        .method("__removedFromParent", &D::removedFromParentByName)
        .method("__setStage", &D::setStage);
}

}  // namespace quonda::display
