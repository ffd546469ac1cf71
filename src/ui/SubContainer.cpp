/*
 * Lays out one player's panel in its share of the window and clips its drawing to that share.
 * Entering the stage subscribes the panel to the application's resize event and lays it out at
 * once, and leaving the stage unsubscribes it. The layout writes both the scaled position and size
 * used by the children and the window-pixel rectangle that rendering uses as its clip.
 */
#include "ui/SubContainer.h"

#include <algorithm>
#include <cmath>

#include "platform/Framebuffer.h"
#include "quonda/app/Application.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/event/Event.h"
#include "quonda/renderer/BlendMode.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "ui/SelectControllers.h"

namespace ui {

SubContainer::SubContainer(int32_t index_, rt::Ref<quonda::controls::IControls> controls_)
    : ContainerSprite(std::move(controls_), 0, 0),
      index(index_),
      bounds(rt::make<quonda::display::Rectangle>(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0))) {
    // The bound callbacks are stored because removal must be given the same values that were
    // added.
    resizeListener = rt::bindMethod(this, &SubContainer::onResize);
    addedListener = rt::bindMethod(this, &SubContainer::init);
    removedListener = rt::bindMethod(this, &SubContainer::destroy);
    addEventListener(quonda::event::Event::addedToStageType(), addedListener);
    addEventListener(quonda::event::Event::removedFromStageType(), removedListener);
}

void SubContainer::init(const rt::Dynamic&) {
    // A panel that comes back on stage never listens twice.
    destroy();
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->addEventListener(quonda::event::Event::resizeType(), resizeListener);
    onResize();
}

// Drops only the resize listener. The two stage listeners stay, so a panel put back on stage is
// set up again through init.
void SubContainer::destroy(const rt::Dynamic&) {
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->removeEventListener(quonda::event::Event::resizeType(), resizeListener);
}

void SubContainer::onResize(const rt::Dynamic&) {
    const double W = quonda::app::Application::getWidth(), H = quonda::app::Application::getHeight();
    // Rounds up, so an odd player count still gets a row for its last panel: 3 or 4 players give 2
    // rows.
    const int32_t rows = (SelectControllers::MAX_PLAYERS + 1) / 2;
    const double w = std::floor(W * 0.5), h = std::floor(H / rows);
    const double x = (index % 2) * w, y = (index / 2) * h;
    set_x(x);
    set_y(y);
    // The smaller ratio wins, so both design dimensions fit. A cell of 960 by 540 gives min(0.75,
    // 1.17) = 0.75 and a logical size of 1280 by 720, which scales back to exactly 960 by 540.
    const double scale = std::min(h / 720, w / 820);
    // A window without area gives scale 0. The size is then left as it was, which avoids a
    // division by zero.
    if (scale > 0) setSize(w / scale, h / scale);
    set_scaleX(scale);
    set_scaleY(scale);
    if (!bounds) bounds = rt::make<quonda::display::Rectangle>();
    bounds->set(rt::Dynamic(int32_t(std::floor(x + 0.5))), rt::Dynamic(int32_t(std::floor(y + 0.5))),
                rt::Dynamic(int32_t(w)), rt::Dynamic(int32_t(h)));
}

namespace {

// Puts the clip that was in force back when the panel's drawing ends, even when it failed.
class ClipRestore {
public:
    ClipRestore(platform::Framebuffer* g, rt::Ref<quonda::display::Rectangle> previous)
        : g_(g), previous_(std::move(previous)) {}
    // Runs on every way out of render, exceptions included. The reference held in previous_ keeps
    // the old rectangle alive until then.
    ~ClipRestore() { quonda::display::ScissorSprite::setScissor(g_, previous_.get()); }
    ClipRestore(const ClipRestore&) = delete;
    ClipRestore& operator=(const ClipRestore&) = delete;

private:
    platform::Framebuffer* g_;
    rt::Ref<quonda::display::Rectangle> previous_;
};

}  // namespace

void SubContainer::render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    if (!bounds || !g) {
        ContainerSprite::render(g, blend);
        return;
    }
    // Written as a negated comparison so that a NaN alpha also skips drawing.
    if (!visible || !(colour().alpha > 0)) return;
    // Another player's quarter never shows what this panel holds.
    ClipRestore restore(g, quonda::display::ScissorSprite::currentScissor);
    // The clip is in window pixels, unlike the children's coordinates, which are in the panel's
    // scaled units.
    quonda::display::ScissorSprite::setScissor(g, bounds.get());
    ContainerSprite::render(g, blend);
}

void SubContainer::traverse(rt::Tracer& t) {
    // These callbacks are bound to the panel that stores them, and they are not among the fields
    // registered in reflect, so they are reported here.
    t(resizeListener);
    t(addedListener);
    t(removedListener);
    ContainerSprite::traverse(t);
}

void SubContainer::clearReferences() {
    resizeListener = addedListener = removedListener = rt::Dynamic();
    ContainerSprite::clearReferences();
}

void SubContainer::reflect(rt::ClassBuilder<SubContainer>& c) {
    c.name("ui.SubContainer")
        .parent<quonda::ui::ContainerSprite>()
        .ctor<int32_t, rt::Ref<quonda::controls::IControls>>()
        .fieldReadOnly("index", &SubContainer::index)
        .fieldReadOnly("bounds", &SubContainer::bounds)
        .method("init", &SubContainer::init, {rt::Dynamic()})
        .method("destroy", &SubContainer::destroy, {rt::Dynamic()})
        .method("onResize", &SubContainer::onResize, {rt::Dynamic()})
        .method("render", &SubContainer::render);
}

}  // namespace ui
