/*
 * Implements a screen region whose direct children serve as numbered layers, and closes the
 * windows standing in one of them. addDisplay grows the child list up to the layer asked for, and
 * closeWindows later looks up the layer the application names and walks it. Because closing may
 * finish long after closeWindows returns, the count of open windows and the callback live in a
 * small array shared with the windows' onClose handlers. getRootBounds works in a point and a
 * matrix shared by all regions, so its results are copied into the caller's rectangle.
 */
#include "quonda/ui/ContainerSprite.h"

#include <optional>
#include <string>
#include <vector>

#include "quonda/app/Application.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Transform.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/ui/ClickableWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;

rt::Ref<renderer::Point2D> ContainerSprite::point;

namespace {

// The matrix getRootBounds reuses.
rt::Ref<renderer::Matrix2D>& scratchMatrix() {
    // Made on first use and then kept for the life of the program.
    static rt::Ref<renderer::Matrix2D> m = rt::make<renderer::Matrix2D>();
    return m;
}

// The window layer's number, which the game's application base names.
int32_t uiLayer() {
    rt::Ref<Application> app = Application::getInstance();
    const std::optional<int32_t> layer = rt::checkNotNull(app.get())->uiLayer();
    if (!layer) rt::nullFunctionPointer();  // an application without the method
    return *layer;
}

// Reached from closeWindows when a window is still on stage and not sliding after it was told to
// close.
void closeRefusing(ClickableWindow& window) {
    // A window that ignores cancel (one without a darkening layer, say) would hold the
    // caller's callback for good, and with it the script waiting on it: take it off as the
    // immediate path does, and say so.
    const rt::String name = rt::className(rt::classOf(rt::Dynamic(&window)));
    common::TraceOutput::trace(rt::Dynamic("WARNING: closeWindows: " + std::string(name.view()) +
                                           " refused to close; closed at once"),
                               rt::Dynamic());
    window.doClose();
}

}  // namespace

ContainerSprite::ContainerSprite(rt::Ref<controls::IControls> controls_, double width, double height)
    : DisplayObjectContainer(nullptr), _width(width), _height(height), controls(std::move(controls_)) {
    if (!point) point = rt::make<renderer::Point2D>(0, 0);
}

// Maps the corners (0, 0) and (_width, _height) through the region's transform and stores their
// difference as the size. A 400 by 300 region scaled by 0.5 and moved to (100, 20) has corners
// (100, 20) and (300, 170), so rect becomes x 100, y 20, width 200, height 150.
void ContainerSprite::getRootBounds(display::Rectangle2D* rect) {
    rt::checkNotNull(rect);
    // The static field is open to scripts, so it may have been cleared since the constructor
    // filled it.
    if (!point) point = rt::make<renderer::Point2D>(0, 0);
    renderer::Matrix2D& m = *scratchMatrix();
    rt::checkNotNull(transform.get())->writeMatrix(m);
    renderer::Point2D& p = *point;
    p.x = 0;
    p.y = 0;
    // The first corner must be worked out before p is overwritten with the second.
    const double x0 = m.a * p.x + m.c * p.y + m.tx, y0 = m.b * p.x + m.d * p.y + m.ty;
    p.x = _width;
    p.y = _height;
    const double x1 = m.a * p.x + m.c * p.y + m.tx, y1 = m.b * p.x + m.d * p.y + m.ty;
    rect->x = x0;
    rect->y = y0;
    rect->width = x1 - x0;
    rect->height = y1 - y0;
}

// Changes only the numbers the region reports; no child is resized or moved here.
void ContainerSprite::setSize(double width, double height) {
    _width = width;
    _height = height;
}

void ContainerSprite::addDisplay(const rt::Dynamic& object, int32_t layer, bool toBottom) {
    rt::Ref<ContainerSprite> keep(this);
    if (layer < 0) rt::checkNotNull(static_cast<rt::RefObj*>(nullptr));
    if (layer > MAX_LAYER) rt::throwError("Layer out of range: " + std::to_string(layer));
    // A null object and an object of the wrong type fail with different errors, and both do so
    // before any layer is made.
    auto* child = object.as<display::DisplayObject>();
    if (!child) {
        rt::checkNotNull(object.asObject());
        rt::invalidCast();
    }
    while (numChildren() <= layer) addChild(rt::make<display::DisplayObjectContainer>().get());
    // Asking an empty region for layer 2 has just made children 0, 1 and 2. The cast fails if
    // something other than a container was put among the region's children directly.
    auto* target = dynamic_cast<display::DisplayObjectContainer*>(getChildAt(layer).get());
    if (!target) rt::invalidCast();
    if (toBottom)
        target->addChildAt(child, 0);
    else
        target->addChild(child);
}

rt::Dynamic ContainerSprite::getControls() {
    return rt::Dynamic(controls);
}

void ContainerSprite::dualFunc(const rt::Dynamic& first, const rt::Dynamic& second) {
    if (!first.isNull()) rt::call(first, rt::Args());
    if (!second.isNull()) rt::call(second, rt::Args());
}

// Each window asked to close adds one to the count, and its onClose takes one off again. With two
// windows that slide out, the count goes 1, 2, 3 during the walk, 2 after it, then 1 and 0 as they
// close, and the callback runs at 0.
void ContainerSprite::closeWindows(const rt::Dynamic& callback, bool immediate) {
    // holder[0]: the callback until it has been called; holder[1]: the windows still closing.
    auto holder = rt::makeArray({callback, rt::Dynamic(0)});
    rt::Ref<ContainerSprite> keep(this);
    const int32_t layerIndex = uiLayer();
    // A layer that was never made holds no windows, so the callback runs straight away.
    if (layerIndex < 0 || layerIndex >= numChildren()) {
        if (!callback.isNull()) rt::call(callback, rt::Args());
        return;
    }
    rt::Ref<display::DisplayObjectContainer> layer(
        dynamic_cast<display::DisplayObjectContainer*>(getChildAt(layerIndex).get()));
    if (!layer) {
        if (!callback.isNull()) rt::call(callback, rt::Args());
        return;
    }
    auto pending = [&holder]() -> int32_t { return holder->items[1].asInt(); };
    auto setPending = [&holder](int32_t n) { holder->items[1] = rt::Dynamic(n); };
    rt::Dynamic done;
    if (!callback.isNull()) {
        // Captures the shared array and not the region, so a late close needs nothing from this
        // object.
        done = rt::CapturingFunction::make(
            {rt::Dynamic(holder)},
            [](const std::vector<rt::Dynamic>& held, rt::Args) {
                auto* h = held[0].as<rt::ArrayObj>();
                const int32_t n = h->items[1].asInt() - 1;
                h->items[1] = rt::Dynamic(n);
                if (n < 1 && !h->items[0].isNull()) {
                    const rt::Dynamic f = h->items[0];
                    // Cleared before the call, so the callback runs at most once even if it leads
                    // back here.
                    h->items[0] = rt::Dynamic();
                    rt::call(f, rt::Args());
                }
                return rt::Dynamic();
            },
            0);
    }
    // The walk itself counts as pending, so that a window closing at once cannot call back
    // before the windows below it have been asked.
    setPending(1);
    // The windows are copied with references of their own, because closing one can alter the
    // layer's child list during the walk.
    std::vector<rt::Ref<display::DisplayObject>> windows;
    for (int32_t i = 0; i < layer->numChildren(); ++i) windows.push_back(layer->getChildAt(i));
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* w = dynamic_cast<ClickableWindow*>(it->get());
        if (!w) continue;
        rt::Ref<ClickableWindow> window(w);
        // Priority 0 marks the windows that only an immediate close takes away.
        if (!immediate && window->getPriority() == 0) continue;
        if (!holder->items[0].isNull()) {
            // Counted before the window is told to close, since it may run onClose within that
            // very call.
            setPending(pending() + 1);
            // The window's own onClose is kept and runs first, then the shared countdown.
            const rt::Dynamic chained = rt::CapturingFunction::make(
                {window->onClose, done},
                [](const std::vector<rt::Dynamic>& held, rt::Args) {
                    dualFunc(held[0], held[1]);
                    return rt::Dynamic();
                },
                0);
            window->onClose = chained;
        }
        if (immediate)
            window->doClose();
        else
            window->onCancel();
        // A sliding window is taken to be on its way out and will report through onClose later.
        if (window->stage && !window->isSliding()) closeRefusing(*window);
    }
    // Gives back the walk's own count. If every window has already closed, no onClose is left to
    // come, so the callback has to be called from here.
    setPending(pending() - 1);
    if (!holder->items[0].isNull() && pending() < 1) {
        const rt::Dynamic f = holder->items[0];
        holder->items[0] = rt::Dynamic();
        rt::call(f, rt::Args());
    }
}

void ContainerSprite::reflect(rt::ClassBuilder<ContainerSprite>& c) {
    using C = ContainerSprite;
    c.name("com.brellwick.quonda.ui.ContainerSprite")
        .parent<display::DisplayObjectContainer>()
        .implements<Container>()
        .ctor<rt::Ref<controls::IControls>, double, double>()
        .staticField("point", &ContainerSprite::point)
        .staticMethod("dualFunc", &ContainerSprite::dualFunc)
        .field("_width", &C::_width)
        .field("_height", &C::_height)
        .field("controls", &C::controls)
        .computedField("sprite", &C::node)
        .method("getRootBounds", &C::getRootBounds)
        .method("getWidth", &C::getWidth)
        .method("getHeight", &C::getHeight)
        .method("setSize", &C::setSize)
        .method("addDisplay", &C::addDisplay, {rt::Dynamic(0), rt::Dynamic(false)})
        .method("getControls", &C::getControls)
        .method("closeWindows", &C::closeWindows, {rt::Dynamic(), rt::Dynamic(false)});
}

}  // namespace quonda::ui
