/*
 * Connects the window and container classes to the rest of the engine in one pass, started by
 * registerClasses. It first hands the lower layers functions that reach the touch adapter and the
 * inline widgets, then registers the classes so that scripts can find them. The four helper
 * functions register the remaining groups, and the skin makers are installed last. Nothing is kept
 * here: the results live in the class registry, PointerAdapter, InlineWidgets and SkinMakers. The
 * lower layers see function pointers and rt::Dynamic values, so they need not include the headers
 * of this folder.
 */
#include "quonda/ui/Register.h"

#include "quonda/data/SkinMakers.h"
#include "quonda/controls/PointerAdapter.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/InlineWidgets.h"
#include "quonda/ui/AbstractDrawableFactory.h"
#include "quonda/ui/AlphaStretchDrawableFactory.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/ClickableSprite.h"
#include "quonda/ui/CompoundDrawableFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/EmptyDisplayable.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/InvokeLater.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/LinkButton.h"
#include "quonda/ui/ListSprite.h"
#include "quonda/ui/Preloader.h"
#include "quonda/ui/ProgressBarFactory.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/RegisterOptions.h"
#include "quonda/ui/RegisterWidgets.h"
#include "quonda/ui/RegisterWindows.h"
#include "quonda/ui/RegisterXmlWindows.h"
#include "quonda/ui/ScrollWindow.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/TextField.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/Window.h"
#include "quonda/ui/XMLButtonFactory.h"
#include "quonda/ui/XMLProgressBarFactory.h"
#include "quonda/ui/XMLScrollFactory.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollKnob.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/ClassBuilder.h"
#include "script/Locals.h"

namespace quonda::ui {

using data::SkinMakers;

namespace {

// The skins the data loader, a room below, reads from data files and keeps as fallbacks.
void installSkinMakers() {
    using R = display::Rectangle2D;
    // The table is filled completely before the single install call at the end. It is local to
    // this function, so install has to take what it needs from it before returning.
    SkinMakers::Hooks h;
    // Factories leave these makers as rt::Dynamic, so the loader can hold one without knowing its
    // C++ class. Code that later needs the concrete class, as setSheet does, has to ask the value
    // for it.
    h.solid = [](int32_t color, bool incAlpha) { return rt::Dynamic(rt::make<SolidDrawableFactory>(color, incAlpha)); };
    h.defaultButton = [](const rt::Dynamic& bg, const rt::Dynamic& hover, double height) {
        return rt::Dynamic(rt::make<DefaultButtonFactory>(bg, hover, height));
    };
    h.defaultScroll = [] { return rt::Dynamic(rt::make<scroll::DefaultScrollUI>()); };
    h.defaultProgress = [](const rt::Dynamic& bg, const rt::Dynamic& progress) {
        return rt::Dynamic(rt::make<DefaultProgressBarFactory>(bg, progress));
    };
    // Rectangles in skin data go through the same makeRect that XMLWindow offers, with the
    // caller's variables passed along, so a change to that parser also changes how skins are read.
    h.rect = [](const rt::Ref<platform::Xml>& e, const rt::Ref<rt::StringMap>& vars) {
        return XMLWindow::makeRect(e, 1, vars, nullptr);
    };
    // The knob, stretch and alpha stretch makers pass a null first argument and no picture: they
    // fix the geometry alone. The picture is put in afterwards through setSheet.
    h.knob = [](R* outer, double top, double midSt, double midEnd, double bottom) {
        return rt::Dynamic(rt::make<KnobDrawableFactory>(rt::Dynamic(), outer, top, midSt, midEnd, bottom));
    };
    h.stretch = [](R* outer, R* inner, R* center, int32_t repeat, int32_t include) {
        return rt::Dynamic(rt::make<StretchDrawableFactory>(rt::Dynamic(), outer, inner, center, repeat, include));
    };
    h.alphaStretch = [](R* outer, R* inner, R* center, const rt::Ref<common::mutable_::Mutable>& alpha, int32_t repeat,
                        int32_t include) {
        return rt::Dynamic(
            rt::make<AlphaStretchDrawableFactory>(rt::Dynamic(), outer, inner, center, alpha, repeat, include));
    };
    // The class is found at run time, knob first and then stretch, and at most one branch assigns
    // the sheet. A factory that is neither is left unchanged and no error is raised, so a new kind
    // of factory with a sheet needs its own branch here unless it derives from one of these two.
    h.setSheet = [](const rt::Dynamic& factory, const rt::Dynamic& image) {
        if (auto* knob = factory.as<KnobDrawableFactory>())
            knob->sheet = image;
        else if (auto* stretch = factory.as<StretchDrawableFactory>())
            stretch->sheet = image;
    };
    // Installed directly, without a lambda around it, so the signature of parseRepeat has to keep
    // matching the type of the hook.
    h.parseRepeat = &StretchDrawableFactory::parseRepeat;
    // These three makers take the whole XML element and leave its reading to the factory's
    // constructor, while the default makers above get ready values or nothing at all.
    h.buttonSkin = [](const rt::Ref<platform::Xml>& e) { return rt::Dynamic(rt::make<XMLButtonFactory>(e)); };
    h.scrollSkin = [](const rt::Ref<platform::Xml>& e) { return rt::Dynamic(rt::make<XMLScrollFactory>(e)); };
    h.progressSkin = [](const rt::Ref<platform::Xml>& e) { return rt::Dynamic(rt::make<XMLProgressBarFactory>(e)); };
    SkinMakers::install(h);
}

// The seams through which the controls and inline text elements, below this room, reach it.
void fillLowerSeams() {
    // The unary plus turns each lambda into a plain function pointer, which works only while the
    // lambda captures nothing. The adapter is therefore looked up again at each call instead of
    // being remembered, and the first function answers null while there is no adapter. The entries
    // are matched by position: dispatcher, lock, mouse visibility.
    controls::PointerAdapter::install({+[]() -> event::EventDispatcher* { return TouchAdapter::instance().get(); },
                                       +[](bool locked) {
                                           // Without a touch adapter the request is dropped and
                                           // not kept for later. With one, true locks it and false
                                           // unlocks it.
                                           if (TouchAdapter* a = TouchAdapter::instance().get())
                                               locked ? a->lock() : a->unlock();
                                       },
                                       +[](bool shown) {
                                           // The same rule holds for the pointer: true shows the
                                           // mouse, false hides it, and a missing adapter makes
                                           // the call do nothing.
                                           if (TouchAdapter* a = TouchAdapter::instance().get())
                                               shown ? a->showMouse() : a->hideMouse();
                                       }});
    // The entries are positional here too: key picture, its width, link button, colour setter. The
    // width is given by address and not by value, so whoever reads through the pointer sees the
    // current number even if it is changed after this call.
    text::InlineWidgets::install(
        {+[](const rt::String& action, const rt::Dynamic& controls, bool noArrow) {
             // The controls arrive untyped because the text layer passes them as a plain value;
             // they are turned into a Mutable reference here, before the renderer is built.
             return rt::Dynamic(rt::make<KeyRenderer>(action, controls.asRef<common::mutable_::Mutable>(), noArrow));
         },
         &KeyRenderer::WIDTH,
         +[](const rt::Ref<common::Font>& font, const rt::String& text, const rt::Dynamic& script, int32_t size,
             double width) { return rt::Dynamic(rt::make<LinkButton>(font, text, script, size, width)); },
         &XMLWindow::setHSV});
}

}  // namespace

void registerClasses() {
    // Comes before the registrations. The functions it installs do their lookups and build their
    // widgets only when called, so none of the classes below has to be registered yet.
    fillLowerSeams();
    rt::registerClass<AbstractDrawableFactory>();
    rt::registerClass<SolidDrawableFactory>();
    rt::registerClass<CompoundDrawableFactory>();
    rt::registerClass<TileDrawableFactory>();
    rt::registerClass<EmptyDisplayable>();
    rt::registerClass<StretchDrawableFactory>();
    rt::registerClass<AlphaStretchDrawableFactory>();
    // AlphaDisplayable has no header under its own name in the include list; its declaration
    // arrives through one of the other headers, so take care when trimming them.
    rt::registerClass<AlphaDisplayable>();
    rt::registerClass<KnobDrawableFactory>();
    rt::registerClass<XMLButtonFactory>();
    rt::registerClass<ProgressBarFactory>();
    rt::registerClass<scroll::ScrollUI>();
    rt::registerClass<XMLScrollFactory>();
    rt::registerClass<XMLProgressBarFactory>();
    rt::registerClass<DefaultButtonFactory>();
    rt::registerClass<scroll::DefaultScrollUI>();
    rt::registerClass<DefaultProgressBarFactory>();
    // registerXmlWindows names this class again further down, so one run of registerClasses passes
    // it to registerClass twice. Registration has to accept a class it already knows, which a
    // repeated call of registerClasses needs as well.
    rt::registerClass<XMLWindow>();
    rt::registerClass<Container>();
    rt::registerClass<InvokeLater>();
    rt::registerClass<Clickable>();
    rt::registerClass<ui::TextField>();
    rt::registerClass<ClickableList>();
    rt::registerClass<ClickableHandler>();
    rt::registerClass<TouchAdapter>();
    rt::registerClass<ClickableSprite>();
    rt::registerClass<ListSprite>();
    rt::registerClass<scroll::ListGrid>();
    rt::registerClass<scroll::ScrollList>();
    rt::registerClass<scroll::Scrollbar>();
    rt::registerClass<scroll::ScrollKnob>();
    rt::registerClass<EmptyDrawableFactory>();
    rt::registerClass<Window>();
    rt::registerClass<Prompt>();
    rt::registerClass<Choice>();
    rt::registerClass<Details>();
    rt::registerClass<ScrollWindow>();
    rt::registerClass<Preloader>();
    // The remaining classes are split by theme into four functions. A new class belongs in the
    // group that fits it, with its header included in that group's source.
    registerWidgets();
    registerWindows();
    registerOptions();
    registerXmlWindows();
    // Runs after all the registrations, so the factory classes that the makers build are already
    // known to the registry when the loader receives the makers.
    installSkinMakers();
}

}  // namespace quonda::ui
