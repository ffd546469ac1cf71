/*
 * Has an info object draw itself into a panel, then sizes, skins and positions the panel around
 * the result. The text and positioned entry points both end in setInfo, which returns early for
 * unchanged info and hides the panel when nothing was drawn. Content passes a running y along:
 * addInfo, then the optional additional function, then addAdditional, and the last y decides the
 * height. Vertical placement has to follow setInfo because it needs that height, while keepInside
 * corrects only x.
 */
#include "quonda/ui/Details.h"

#include <utility>

#include "quonda/data/ModHandler.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/Window.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using data::ModHandler;

// One scratch point, made on first use and never deleted, so it stays usable during static
// destruction. Its contents mean nothing between calls: keepInside sets both coordinates before
// each conversion.
rt::Ref<renderer::Point2D>& Details::point() {
    static rt::Ref<renderer::Point2D>* kept = new rt::Ref<renderer::Point2D>(rt::make<renderer::Point2D>());
    return *kept;
}

Details::Details(rt::Ref<Container> container_, int32_t width_)
    : DisplayObjectContainer(nullptr), width(width_), container(std::move(container_)) {
    set_visible(false);
}

void Details::setInfo(const rt::Dynamic& info_, const rt::Dynamic& additional) {
    // Only info is compared, so equal info with a different additional returns here and draws
    // nothing. Two nulls also count as equal.
    if (info_.isNull() ? info.isNull() : rt::dynamicEquals(info_, info)) return;
    // The calls below can run scripts that drop other references to the panel; this one keeps it
    // alive until the end.
    rt::Ref<Details> keep(this);
    info = info_;
    if (info.isNull()) {
        set_visible(false);
        return;
    }
    removeAll(0);
    const rt::Dynamic self(keep);
    const rt::Dynamic where(container);
    // Content gets the width less PAD on both sides: a 200 wide panel leaves 192.
    const int32_t inner = rt::wrapSub(width, 2 * PAD);
    // Found by name, so any object that scripts or other parts equip with it will do.
    rt::Dynamic draw;
    // By name: info is a script's or data's object, whose addInfo it may replace.
    if (info.isObject()) draw = rt::readMember(info, "addInfo", false);
    // Info that is not an object leaves draw null too and ends in the same error.
    if (draw.isNull()) rt::nullFunctionPointer();
    const std::vector<rt::Dynamic> args{where, self, rt::Dynamic(inner), rt::Dynamic(PAD), rt::Dynamic(PAD)};
    int32_t y = rt::toInt(rt::call(draw, args));
    if (!additional.isNull()) {
        // Starts at the y where addInfo stopped, so the extra content follows the description.
        const std::vector<rt::Dynamic> more{where, self, rt::Dynamic(inner), rt::Dynamic(PAD), rt::Dynamic(y)};
        y = rt::toInt(rt::call(additional, more));
    }
    y = addAdditional(self, inner, PAD, y);
    // A y below 1 means no content was drawn. The panel hides but keeps info, so the same info
    // again returns at the top.
    if (y < 1) {
        set_visible(false);
        return;
    }
    set_visible(true);
    // Must come before the skin is made, which needs the full height: content ending at 50 gives
    // 54.
    height = rt::wrapAdd(y, PAD);
    keepInside();
    set_displayable(DrawableFactory::createFrom(ModHandler::getWindowUI(rt::String("details")), width, height)
                        .as<display::Displayable>());
}

void Details::keepInside() {
    auto* region = dynamic_cast<display::DisplayObject*>(container.get());
    // Without a region that is a display object, or a parent on a stage, positions cannot be
    // converted and x stays as it is.
    if (!region || !parent || !parent->stage) return;
    renderer::Point2D& p = *point();
    auto toRegion = [&](double x) {
        p.x = x;
        p.y = 0;
        parent->localToGlobal(&p, false);
        region->globalToLocal(&p, false);
        return p.x;
    };
    // Unscaled example: in a region 300 wide, a panel 100 wide at x 220 has its padded right edge
    // at 324, so x moves back by 24 to 196. The right side is tested after the left, with the
    // corrected x, so it wins when the panel is too wide for both.
    const double left = toRegion(get_x() - PAD);
    if (left < 0) set_x(get_x() - left);
    const double right = toRegion(get_x() + width + PAD);
    const double regionWidth = container->getWidth();
    if (right > regionWidth) set_x(get_x() + (regionWidth - right));
}

rt::Dynamic Details::tooltipOf(const rt::Dynamic& text) {
    // Null stays null instead of becoming a tooltip, so setting a null text hides the panel.
    if (text.isNull()) return {};
    return rt::Dynamic(rt::make<StringTooltip>(rt::toText(text)));
}

void Details::setString(const rt::Dynamic& text) {
    setInfo(tooltipOf(text));
}

void Details::setInfoPos(const rt::Dynamic& info_, double y, double h, const rt::Dynamic& additional) {
    setInfo(info_, additional);
    auto* window = dynamic_cast<Window*>(parent.get());
    if (info_.isNull() || !window) return;
    const double below = y + h + PAD;
    double windowY = window->get_y();
    if (auto* sliding = dynamic_cast<lerp::LerpSpriteBase*>(window)) {
        // A sliding window is measured at the y its keyframe is heading for, not where it is now,
        // so the side chosen suits its final position.
        const rt::Dynamic kind = rt::registerClass<lerp::keyframe::YKeyframe>()->classValue();
        if (auto to = sliding->getLerp(kind)) windowY = dynamic_cast<lerp::keyframe::YKeyframe&>(*to).y;
    }
    const rt::Ref<Container> region = rt::checkNotNull(window->container);
    // The lowest y, in window coordinates, at which the panel still fits. With region height 600,
    // scale 1, window y 100 and panel height 80 it is 420; an element at 400 with height 30 wants
    // 434, so the panel goes above it, at 316.
    const double limit = region->getHeight() / window->get_scaleY() - windowY - height;
    set_y(below > limit ? y - height - PAD : below);
}

void Details::setStringPos(const rt::Dynamic& text, double y, double h) {
    setInfoPos(tooltipOf(text), y, h);
}

void Details::refresh() {
    const rt::Dynamic old = info;
    // Cleared first, or setInfo would find the info unchanged and return. The redraw passes no
    // additional, so content from one is not repeated.
    info = rt::Dynamic();
    setInfo(old);
}

int32_t Details::addAdditional(const rt::Dynamic&, int32_t, int32_t, int32_t y) {
    return y;
}

void Details::reflect(rt::ClassBuilder<Details>& c) {
    using D = Details;
    c.name("com.brellwick.quonda.ui.Details")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>, int32_t>()
        .field("width", &D::width)
        .field("height", &D::height)
        .field("info", &D::info)
        .field("container", &D::container)
        .staticField("point", &D::point())
        .method("setInfo", &D::setInfo, {rt::Dynamic()})
        .method("setString", &D::setString)
        .method("setInfoPos", &D::setInfoPos, {rt::Dynamic()})
        .method("setStringPos", &D::setStringPos)
        .method("refresh", &D::refresh)
        .method("addAdditional", &D::addAdditional)
        .method("getInfo", &D::getInfo)
        .method("getWidth", &D::getWidth)
        .method("getHeight", &D::getHeight);
}

}  // namespace quonda::ui
