/*
 * Gives a focusable element its neutral reactions and its hit test. Left alone, an element ignores
 * hover and press, takes a click and declines a move, which sends the handler on to a neighbour.
 * The hit test brings a stage point into local coordinates through one shared scratch point, so
 * the contents of that point last just until the next test.
 */
#include "quonda/ui/Clickable.h"

#include "quonda/app/Application.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

rt::Ref<renderer::Point2D>& Clickable::point() {
    static rt::Ref<renderer::Point2D>& p = *new rt::Ref<renderer::Point2D>(rt::make<renderer::Point2D>());
    return p;
}

Clickable::Clickable(display::Displayable* displayable, double width, double height)
    : lerp::LerpSprite(displayable), bounds(rt::make<common::Bounds2D_Float>(0, 0, width, height)) {}

void Clickable::onHover(bool, bool) {}

// Returning true by default means that a plain element still sets off the handler's global select
// hook.
bool Clickable::onClick() {
    return true;
}

void Clickable::onPress(bool) {}

void Clickable::onRelease(bool) {}

bool Clickable::onMove(int32_t, int32_t) {
    return false;
}

bool Clickable::containsPoint(double x, double y) {
    rt::Ref<renderer::Point2D>& p = point();
    // Scripts can set the shared point to null through its static property; it is then made anew.
    if (!p) p = rt::make<renderer::Point2D>();
    p->x = x;
    p->y = y;
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->stageToRoot(p.get(), false);
    globalToLocal(p.get(), false);
    const common::Bounds2D_Float* b = rt::checkNotNull(bounds.get());
    // With a width of 100, x = 0 is a hit and x = 100 is not, so two boxes that share an edge do
    // not both claim a point on it.
    return b->min_x <= p->x && p->x < b->max_x && b->min_y <= p->y && p->y < b->max_y;
}

rt::Dynamic Clickable::getWidth() {
    const common::Bounds2D_Float* b = rt::checkNotNull(bounds.get());
    return rt::Dynamic(b->max_x - b->min_x);
}

rt::Dynamic Clickable::getHeight() {
    const common::Bounds2D_Float* b = rt::checkNotNull(bounds.get());
    return rt::Dynamic(b->max_y - b->min_y);
}

void Clickable::reflect(rt::ClassBuilder<Clickable>& c) {
    c.name("com.brellwick.quonda.ui.Clickable")
        .parent<lerp::LerpSprite>()
        .ctor<display::Displayable*, double, double>()
        .field("bounds", &Clickable::bounds)
        .field("clickOnSelect", &Clickable::clickOnSelect)
        .method("containsPoint", &Clickable::containsPoint)
        .method("onRelease", &Clickable::onRelease)
        .method("getHeight", &Clickable::getHeight)
        .method("getWidth", &Clickable::getWidth)
        .method("onHover", &Clickable::onHover)
        .method("onClick", &Clickable::onClick)
        .method("onPress", &Clickable::onPress)
        .method("onMove", &Clickable::onMove)
        .staticProperty(
            "point", +[] { return point(); }, +[](rt::Ref<renderer::Point2D> p) { point() = std::move(p); });
}

}  // namespace quonda::ui
