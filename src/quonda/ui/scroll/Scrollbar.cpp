/*
 * Builds and drives the bar beside a scrolling list, keeping the knob and the list's offset in
 * step both ways. update goes from list to knob: it reads the list's heights and offset, then
 * sizes and places the knob. setKnobPos goes the other way, from a knob position to a scroll
 * offset handed to the list. Both read the heights afresh on each call, so nothing measured is
 * cached here.
 */
#include "quonda/ui/scroll/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "quonda/ui/Container.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollKnob.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::scroll {

// The track is added before the knob, so it is child 0, and updateHeight counts on that. The knob
// must exist before getV is called, since getV may return it. The list needs its renderer by now:
// the bar's x is cols times the renderer's width.
Scrollbar::Scrollbar(const rt::Ref<Container>& container, const rt::Ref<ScrollList>& list_,
                     const display::InterfaceRef<ScrollUI>& ui_)
    : list(list_), ui(ui_) {
    ScrollList& l = *rt::checkNotNull(list.get());
    ListItemRenderer* r = l.renderer.get();
    if (!r) rt::nullObjectReference();
    set_x(l.cols * r->getWidth());
    addChild(rt::checkNotNull(skin().createScrollbar(l.viewportHeight).get()));
    knob = rt::make<ScrollKnob>(container, rt::Ref<Scrollbar>(this));
    addChild(knob.get());
    getV()->set_visible(false);
}

ScrollUI& Scrollbar::skin() {
    ScrollUI* s = ui.get();
    if (!s) rt::nullObjectReference();
    return *s;
}

rt::Ref<display::DisplayObject> Scrollbar::getV() {
    if (skin().isAlwaysVisible()) return rt::Ref<display::DisplayObject>(knob.get());
    return rt::Ref<display::DisplayObject>(this);
}

// With a viewport of 100 and content of 150 the overflow is 50, so the knob is 50 long; at offset
// 25 it lands at (100 - 50) * 25 / 50 = 25. Content that just fits hides the bar and returns
// early, which also keeps the division by overflow away from zero.
void Scrollbar::update() {
    ScrollList& l = *rt::checkNotNull(list.get());
    ListGrid& g = *rt::checkNotNull(l.list.get());
    const double viewport = l.viewportHeight, content = g.getHeight(), offset = -g.get_y();
    rt::Ref<display::DisplayObject> v = getV();
    if (!(viewport < content)) {
        rt::checkNotNull(v.get())->set_visible(false);
        return;
    }
    rt::checkNotNull(v.get())->set_visible(true);
    ScrollKnob& k = *rt::checkNotNull(knob.get());
    const double overflow = content - viewport;
    k.setHeight(viewport - overflow);
    // Uses the height the knob holds after setHeight, so the two calls must stay in this order.
    k.set_y(std::floor((viewport - k._height) * offset / overflow + 0.5));
}

void Scrollbar::setKnobPos(double y) {
    ScrollList& l = *rt::checkNotNull(list.get());
    ListGrid& g = *rt::checkNotNull(l.list.get());
    const double viewport = l.viewportHeight, content = g.getHeight();
    if (!(viewport < content)) return;
    ScrollKnob& k = *rt::checkNotNull(knob.get());
    const double travel = viewport - k._height;
    // A knob as long as the track has nowhere to go.
    if (!(travel > 0)) return;
    // The clamp comes first so that the list is never asked to scroll past its ends. The knob is
    // drawn at a whole pixel, but the scroll uses the unrounded y: with travel 50 and overflow 50,
    // y = 10.4 draws at 10 and scrolls to 10.4.
    y = std::min(std::max(y, 0.0), travel);
    k.set_y(std::floor(y + 0.5));
    l.updateScroll((content - viewport) * y / travel, false);
}

double Scrollbar::getWidth() {
    return skin().getWidth();
}

double Scrollbar::getHeight() {
    return rt::checkNotNull(list.get())->viewportHeight;
}

// Swaps the track for one of the list's current height. It goes back in at index 0, below the
// knob; the knob itself keeps its size and place until update runs.
void Scrollbar::updateHeight() {
    rt::Ref<Scrollbar> keep(this);
    if (numChildren() > 0) removeChildAt(0);
    addChildAt(rt::checkNotNull(skin().createScrollbar(getHeight()).get()), 0);
}

void Scrollbar::traverse(rt::Tracer& t) {
    t(ui.objectRef());
    DisplayObjectContainer::traverse(t);
}

void Scrollbar::clearReferences() {
    ui = nullptr;
    DisplayObjectContainer::clearReferences();
}

Scrollbar::~Scrollbar() = default;

void Scrollbar::reflect(rt::ClassBuilder<Scrollbar>& c) {
    using B = Scrollbar;
    c.name("com.brellwick.quonda.ui.scroll.Scrollbar")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>, rt::Ref<ScrollList>, display::InterfaceRef<ScrollUI>>()
        .field("list", &B::list)
        .field("knob", &B::knob)
        .field("ui", &B::ui)
        .method("getV", &B::getV)
        .method("update", &B::update)
        .method("setKnobPos", &B::setKnobPos)
        .method("getWidth", &B::getWidth)
        .method("getHeight", &B::getHeight)
        .method("updateHeight", &B::updateHeight);
}

}  // namespace quonda::ui::scroll
