/*
 * Builds a quest card from its XML and plays its way out. The constructor reads the size, lays
 * down the shaded band, adds the display elements, starts the first "onInit" and applies the XML's
 * format last. Removal is a chain: showRemove fades in a highlight, whose end calls doRemove,
 * which fades and shifts the card and then removes it. The constructor's arguments are kept so
 * that the card can be made again.
 */
#include "ui/QuestItem.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/display/GradientDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/MyXMLWindow.h"

namespace ui {

namespace {
constexpr double kQuarterTurnCard = -1.5707963267948966;
}

// Width and height are swapped because the shape is drawn lying on its side. For a 100 by 40 card
// the rectangle covers x -37 to 3 and y 0 to 100; the turn maps it to x 0 to 100 and y -3 to 37,
// three units above the card's origin.
rt::Ref<quonda::display::DisplayObject> QuestItem::band(double width, double height, int32_t from) {
    // The gradient runs along x; turned a quarter back it runs down the card.
    auto rect = rt::make<quonda::display::Rectangle2D>(3 - height, 0, height, width);
    auto gradient = rt::make<quonda::display::GradientDisplayable>(from, 0x00000000, rect.get());
    auto holder = rt::make<quonda::display::DisplayObject>(gradient.get());
    holder->set_rotation(kQuarterTurnCard);
    return holder;
}

QuestItem::QuestItem(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::IXml>& xml,
                     const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                     const rt::Dynamic& data_)
    : LerpSprite(nullptr), data(data_), recipe_{container, xml, vars, locals} {
    // Without XML the size stays 0 by 0 and the card gets nothing beyond its band.
    if (xml) {
        width = quonda::eventscript::EventHandler::evalFloatI(xml.get(), rt::String("width"), vars, locals);
        height = quonda::eventscript::EventHandler::evalFloatI(xml.get(), rt::String("height"), vars, locals);
    }
    // The band must be the first child: the elements then draw over it, and showRemove relies on
    // it being at index 0.
    addChild(band(width, height, static_cast<int32_t>(0x66000000)).get());
    if (!xml) return;
    // Elements the event runner does not know are the card's display elements.
    const rt::Dynamic build = rt::CapturingFunction::make(
        {rt::Dynamic(rt::Ref<QuestItem>(this)), rt::Dynamic(vars), rt::Dynamic(locals)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            // The runner passes the bare element and a path string; they are joined into an
            // XmlPath, the form getElement reads along with vars and locals. An element that
            // yields no display object adds nothing.
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!element) return rt::Dynamic(false);
            auto path = rt::make<quonda::eventscript::XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            const rt::Dynamic made = MyXMLWindow::getElement(rt::Dynamic(path), held[1], held[2]);
            auto* shown = made.as<quonda::display::DisplayObject>();
            if (shown) held[0].as<QuestItem>()->addChild(shown);
            return rt::Dynamic(false);
        },
        2);
    // Runs before "onInit" is started, so the script finds the card's elements already in place.
    quonda::eventscript::EventHandler::handleElements(xml->elements(), build, rt::Dynamic(), vars, locals);
    // The first "onInit" runs at once, the card as its owner.
    const rt::Dynamic first = rt::NativeIterator::first(xml->elementPathsNamed(rt::String("onInit")));
    if (!first.isNull()) {
        rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
        auto* firstXml = first.as<quonda::eventscript::IXml>();
        if (app && firstXml) {
            rt::Ref<quonda::eventscript::EventHandler> handler = app->createHandler(
                container, firstXml->elements(), rt::Dynamic(rt::Ref<QuestItem>(this)), rt::Dynamic(), vars);
            if (handler) handler->start();
        }
    }
    quonda::ui::XMLWindow::applyFormat(rt::Dynamic(xml), rt::Dynamic(rt::Ref<QuestItem>(this)), vars, locals, true);
}

// The glow takes over just the band's displayable, not the object that carries the rotation, so
// the quarter turn is set again. It starts invisible and goes in at index 1, above the band and
// below the elements, which stay readable.
void QuestItem::showRemove() {
    auto glow = rt::make<quonda::lerp::LerpSprite>(nullptr);
    rt::Ref<quonda::display::DisplayObject> shine = band(width, height, static_cast<int32_t>(0x66fffac6));
    glow->set_displayable(shine->displayable.get());
    glow->set_rotation(kQuarterTurnCard);
    glow->set_alpha(0);
    addChildAt(glow.get(), 1);
    glow->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1.0), 30, rt::bindMethod(this, &QuestItem::doRemove));
}

// Both movements last 15 frames and start together; a card at x 50 ends at x 40. The fade alone
// carries the callback, so remove is called once, when the card can no longer be seen.
void QuestItem::doRemove() {
    lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(0.0), 15, rt::bindMethod(this, &QuestItem::remove));
    lerp(rt::make<quonda::lerp::keyframe::PositionKeyframe>(get_x() - 10, get_y()), 15);
}

// The recipe is not among the fields registered in reflect, so its references are reported here
// one by one. A reference added to Recipe needs a line here as well.
void QuestItem::traverse(rt::Tracer& t) {
    t(recipe_.container);
    t(recipe_.xml);
    t(recipe_.vars);
    t(recipe_.locals);
    LerpSprite::traverse(t);
}

// Drops all four recipe references at once; recipe() then returns null members, and the card can't
// be remade from it.
void QuestItem::clearReferences() {
    recipe_ = Recipe{};
    LerpSprite::clearReferences();
}

void QuestItem::reflect(rt::ClassBuilder<QuestItem>& c) {
    c.name("ui.QuestItem")
        .parent<quonda::lerp::LerpSprite>()
        .ctor<rt::Dynamic, rt::Ref<quonda::eventscript::IXml>, rt::Ref<rt::StringMap>, rt::Ref<script::Locals>,
              rt::Dynamic>()
        .field("width", &QuestItem::width)
        .field("height", &QuestItem::height)
        .field("data", &QuestItem::data)
        .method("showRemove", &QuestItem::showRemove)
        .method("doRemove", &QuestItem::doRemove);
}

}  // namespace ui
