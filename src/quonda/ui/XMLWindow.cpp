/*
 * Turns an XML layout into a window's children. The event-script runner walks the layout and hands
 * elements to addElement, which fills one list of display objects; addEntries then puts that list
 * on the window and in its focus list. The constructor stores the fields first and then runs build
 * under buildGuarded, while update repeats just the content pass and keeps the base setup. The
 * layout's scripts share the window's vars and locals, and find the window itself under "window"
 * while the content runs. A list of live windows, kept by constructor and destructor, lets
 * openingOrOpen find a layout already in use.
 */
#include "quonda/ui/XMLWindow.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/display/Stage.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/RevealText.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/XMLScope.h"
#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "script/ScriptBudget.h"

namespace quonda::ui {

using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

rt::Dynamic XMLWindow::createTileDisplay;
XMLWindow::ControlsRendererMaker XMLWindow::makeControlsRenderer = nullptr;

namespace {

// Only a real boolean true counts: a script that yields 1, the string "true" or null leaves the
// option off.
bool xmlIsTrue(const rt::Dynamic& v) {
    return v.isBool() && v.asBool();
}

// The windows made and not yet gone, main thread only: few at a time.
std::vector<XMLWindow*>& liveWindows() {
    // Allocated once and never freed, so a window destroyed during program exit can still take
    // itself off the list.
    static auto* live = new std::vector<XMLWindow*>();
    return *live;
}

// One layout: the same view, or two views of the same element (a window without an id is
// given a fresh view of its element each time).
bool sameLayout(const IXml* a, const IXml* b) {
    if (a == b) return true;
    const auto* pa = dynamic_cast<const XmlPath*>(a);
    const auto* pb = dynamic_cast<const XmlPath*>(b);
    // Views with no element behind them never match each other here; without the null test, two
    // such views would count as one layout.
    return pa && pb && pa->xml && pa->xml == pb->xml;
}

}  // namespace

// Delegating means the object's fields are complete before the content runs. While this body runs,
// virtual calls stop at XMLWindow even when a subclass is being constructed, so a subclass that
// overrides addElement or addBasicElement has to start from the deferred constructor instead.
XMLWindow::XMLWindow(rt::Ref<Container> container_, rt::Dynamic ui, rt::Ref<IXml> xml_, rt::Ref<rt::StringMap> vars_,
                     rt::Ref<script::Locals> locals_, bool modal, bool darken, bool animate, rt::Dynamic params_)
    : XMLWindow(Deferred{}, std::move(container_), std::move(xml_), std::move(vars_), std::move(locals_), modal, darken,
                animate, std::move(params_)) {
    buildGuarded([&] { build(ui); });
}

XMLWindow::XMLWindow(Deferred, rt::Ref<Container> container_, rt::Ref<IXml> xml_, rt::Ref<rt::StringMap> vars_,
                     rt::Ref<script::Locals> locals_, bool modal, bool darken, bool animate, rt::Dynamic params_)
    : ClickableWindow(container_, rt::make<renderer::Point2D>(0, 0), nullptr, modal, darken, animate, 0.5, 0.5,
                      rt::make<ClickableList>()) {
    // What the content's scripts may already reach.
    clickables_ = clickables->clickables;
    details = rt::make<Details>(container, 200);
    xml = std::move(xml_);
    // A map passed in is shared with the caller, so what the layout's scripts set there stays
    // visible outside the window. A missing one gets a fresh object, which lets the rest of the
    // class use vars and locals without null checks. The layout gets no such default: build raises
    // an error when it is null.
    vars = vars_ ? std::move(vars_) : rt::make<rt::StringMap>();
    locals = locals_ ? std::move(locals_) : rt::make<script::Locals>();
    revealText = rt::make<rt::ArrayObj>();
    params = params_.isNull() ? rt::Dynamic(rt::make<rt::AnonObj>()) : std::move(params_);
    // Kept as the last step: if something above throws, the destructor does not run, and an entry
    // made earlier would be left dangling. The list holds plain pointers and keeps no window
    // alive.
    liveWindows().push_back(this);
}

XMLWindow::~XMLWindow() {
    std::vector<XMLWindow*>& live = liveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Regions are compared by object identity, layouts by sameLayout. A window that has finished
// building but is not yet on a stage does not count, nor does one that is closing, so its layout
// can be opened again during the closing animation.
bool XMLWindow::openingOrOpen(const rt::RefObj* region, const IXml* layout) {
    for (XMLWindow* w : liveWindows()) {
        if (rt::objectOf(w->container.get()) != region || !sameLayout(w->xml.get(), layout)) continue;
        if (w->building_ || (w->stage && w->parent && !w->isClosing())) return true;
    }
    return false;
}

void XMLWindow::buildGuarded(const std::function<void()>& buildNow) {
    // Raised before any script runs, so that a script of this layout asking openingOrOpen about
    // the same region gets true.
    building_ = true;
    try {
        // A content walk that ran out of time has said so and stopped; what it made is
        // dropped with the window, which a half-built window of many elements kept open.
        const script::ScriptBudget::Run build(script::ScriptBudget::Growth::Checked);
        buildNow();
        // Two ways of running out of time: one spent inside the content walk only marks the window
        // as failed, since it has been reported already, while an overrun noticed only now is
        // raised as an error so that it takes the reporting path below.
        if (script::ScriptBudget::spentInside())
            buildFailed_ = true;
        else if (script::ScriptBudget::overrun())
            rt::throwError(script::ScriptBudget::message());
    } catch (const std::exception&) {
        buildFailed_ = true;
        // The layout may be null here, because a null layout is itself one of the errors build
        // raises; the report then says "(no id)".
        const rt::String id = xml ? xml->get(rt::String("id")) : rt::String();
        EventHandler::reportScriptError(rt::String("window " + (id.isNull() ? std::string("(no id)") : id.str())));
    }
    building_ = false;
}

// The order matters: the content runs first and is only collected, then the attributes are
// evaluated, then the base is sized and placed, and only then do the collected entries become
// children.
void XMLWindow::build(const rt::Dynamic& ui) {
    // Held: the content's scripts may give the window another layout, or none, while it builds.
    const rt::Ref<IXml> layout(rt::checkNotNull(xml.get()));
    IXml* view = layout.get();
    auto elements = rt::make<rt::ArrayObj>();
    double halign = 0.5, valign = 0.5, xOffset = 0, yOffset = 0;
    int32_t width = 0, height = 0;
    {
        // Covers the attribute scripts as well as the content, so both can refer to "window".
        ScopedVar window(vars, "window", rt::Dynamic(this));
        runContent(rt::Dynamic(container), elements);

        if (view->exists(rt::String("halign")))
            halign = EventHandler::evalFloatI(view, rt::String("halign"), vars, locals);
        if (view->exists(rt::String("valign")))
            valign = EventHandler::evalFloatI(view, rt::String("valign"), vars, locals);
        if (view->exists(rt::String("xOffset")))
            xOffset = EventHandler::evalFloatI(view, rt::String("xOffset"), vars, locals);
        if (view->exists(rt::String("yOffset")))
            yOffset = EventHandler::evalFloatI(view, rt::String("yOffset"), vars, locals);
        width = EventHandler::evalIntI(view, rt::String("width"), vars, locals);
        height = EventHandler::evalIntI(view, rt::String("height"), vars, locals);

        const rt::Dynamic background = ui.isNull() ? rt::Dynamic() : DrawableFactory::createFrom(ui, width, height);
        // The background keeps the full size; the offsets only reduce the size used for placement.
        // In a container 800 wide, a width of 400 with halign 0.5 and xOffset 40 is placed as 380
        // wide, at x = 0.5 * (800 - 380) = 210 instead of 200. With halign 1 the same offset moves
        // it the full 40, from 400 to 440, and with halign 0 it has no effect.
        setUpBase(width - xOffset * halign, height - yOffset * valign, background, halign, valign);
        addEntries(elements);

        const rt::Dynamic button =
            view->exists(rt::String("closeButton"))
                ? EventHandler::executeViewOrReport(view, rt::String("closeButton"), vars, locals)
                : rt::Dynamic();
        // A close button implies closeable, and the "closeable" attribute is then not evaluated at
        // all.
        if (xmlIsTrue(button)) {
            closeable = true;
            closeButton = rt::make<CloseButton>(rt::Dynamic(this), width, 0);
            addChild(closeButton.get());
            clickables_->add(closeButton);
        } else {
            closeable = view->exists(rt::String("closeable")) &&
                        xmlIsTrue(EventHandler::executeViewOrReport(view, rt::String("closeable"), vars, locals));
        }
        details->set_y(height + 10);
        addChild(details.get());
    }
    // Compared as plain text, not run as a script, so it needs no "window" variable; an expression
    // that would yield true does not switch it on.
    if (view->get(rt::String("oneColumn")) == rt::String("true")) clickables_->oneColumn = true;
}

void XMLWindow::setUpBase(double width, double height, const rt::Dynamic& background, double halign_, double valign_) {
    // The base window placed itself for an empty size; place it again for the real one.
    set_displayable(background.as<display::Displayable>());
    size = rt::make<renderer::Point2D>(width, height);
    halign = halign_;
    valign = valign_;
    const double cw = container ? container->getWidth() : 0;
    const double ch = container ? container->getHeight() : 0;
    set_x(halign * (cw - width));
    const double ty = valign * (ch - height);
    // If the base window has a vertical slide under way, its target was computed for the empty
    // size and has to be replaced; otherwise the window goes straight to its place.
    rt::Ref<lerp::keyframe::Keyframe> slide = getLerp(rt::registerClass<lerp::keyframe::YKeyframe>()->classValue());
    if (slide) {
        // Windows aligned near the top come in from above, the others from below. In a container
        // 600 high, a window 200 high with valign 0.2 starts at -200 and slides to 80; with valign
        // 0.5 it starts at 600 and slides to 200.
        closePosY = valign < 0.4 ? -height : ch;
        set_y(closePosY);
        static_cast<lerp::keyframe::YKeyframe&>(*slide).y = ty;
    } else {
        set_y(ty);
    }
}

// The target, the list and the window are bound into the callback, whereas vars and locals are
// read from the window at each call. Handing elements to the virtual addElement is what lets a
// subclass add its own element names.
void XMLWindow::runChildren(const rt::Ref<IXml>& view, const rt::Dynamic& target,
                            const rt::Ref<rt::ArrayObj>& elements) {
    const rt::Dynamic callback = rt::CapturingFunction::make(
        {rt::Dynamic(this), target, rt::Dynamic(elements)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto* self = held[0].as<XMLWindow>();
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!self || !element) return rt::Dynamic(false);
            // Counted before the element is made: number 10000 is still built and number 10001
            // raises the error, which ends the whole walk.
            if (++self->elementsMade_ > kMostElements)
                rt::throwError("The window holds more than the " + std::to_string(kMostElements) +
                               " elements a window may hold");
            auto path = rt::make<XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            self->addElement(held[1], rt::Dynamic(path), self->vars, self->locals, held[2].asRef<rt::ArrayObj>());
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(view->elements(), callback, rt::Dynamic(), vars, locals);
}

void XMLWindow::runContent(const rt::Dynamic& target, const rt::Ref<rt::ArrayObj>& elements) {
    // Reset once per pass, not per runChildren call, so the layout's children and its "append"
    // sections share one allowance, and every update starts a new one.
    elementsMade_ = 0;
    const rt::Ref<IXml> layout(rt::checkNotNull(xml.get()));
    runChildren(layout, target, elements);
    // The children of "append" elements run after the layout's own and go into the same list, so
    // their entries come behind the others.
    const rt::Dynamic appends = layout->elementPathsNamed(rt::String("append"));
    rt::NativeIterator& walk = rt::NativeIterator::from(appends);
    while (walk.hasNext()) {
        const rt::Dynamic p = walk.nextValue();
        if (auto* view = p.as<XmlPath>(); view && view->xml) runChildren(rt::Ref<IXml>(view), target, elements);
    }
}

void XMLWindow::addEntries(const rt::Ref<rt::ArrayObj>& elements) {
    // A copy: a clickable's addition may run code that touches the list.
    const std::vector<rt::Dynamic> entries = elements->items;
    for (const rt::Dynamic& e : entries) {
        // Clickable is tested first because clickables are display objects too: the second branch
        // would show one without entering it in the focus list. Scripts can put values in the list
        // through "children", and a value that is neither kind is skipped.
        if (auto* clickable = e.as<Clickable>()) {
            addChild(clickable);
            clickables_->add(rt::Ref<Clickable>(clickable));
        } else if (auto* object = e.as<display::DisplayObject>()) {
            addChild(object);
        }
    }
}

void XMLWindow::addElement(const rt::Dynamic& target, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars_,
                           const rt::Ref<script::Locals>& locals_, const rt::Ref<rt::ArrayObj>& elements) {
    auto* path = element.as<IXml>();
    if (!path) return;
    const rt::String name = path->nodeName();
    if (name == rt::String("children")) {
        // The script receives the live list as "children" and adds entries itself, as many as it
        // likes; its result is ignored.
        ScopedVar children(vars_, "children", rt::Dynamic(elements));
        EventHandler::executeViewOrReport(path, rt::String(), vars_, locals_);
        return;
    }
    if (name == rt::String("list")) {
        addList(target, element, vars_, locals_, elements);
        return;
    }
    if (name == rt::String("rearrange")) {
        rearrange(element, vars_, locals_, elements);
        return;
    }
    if (name == rt::String("revealText")) {
        addRevealText(target, element, vars_, locals_, elements);
        return;
    }
    // Every other name goes to the virtual addBasicElement, and a null result leaves no entry.
    const rt::Dynamic e = addBasicElement(element, vars_, locals_);
    if (!e.isNull()) elements->items.push_back(e);
}

rt::Dynamic XMLWindow::addBasicElement(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars_,
                                       const rt::Ref<script::Locals>& locals_) {
    // Passes itself on as the maker of nested elements. The pointer names a virtual method, so
    // elements inside containers reach a subclass's override as well.
    return getElement(element, vars_, locals_, rt::bindMethod(this, &XMLWindow::addBasicElement));
}

rt::Dynamic XMLWindow::createHandler(const rt::Dynamic&, const rt::Dynamic&, const rt::Ref<rt::StringMap>&,
                                     const rt::Ref<script::Locals>&) {
    return {};
}

void XMLWindow::revealTextComplete(const rt::Dynamic&) {}

void XMLWindow::createListButton(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}

void XMLWindow::update() {
    // Keeps the window alive until the end, even if a script run by the rebuild drops the last
    // outside reference.
    rt::Ref<XMLWindow> keep(this);
    clickables_->clear();
    // This also takes off the close button and the details, which is why both are added again
    // below although they are not made anew.
    removeAll();
    auto elements = rt::make<rt::ArrayObj>();
    revealText->items.clear();
    int32_t priority = -1;
    {
        ScopedVar window(vars, "window", rt::Dynamic(this));
        runContent(rt::Dynamic(container), elements);
        priority = clickables ? clickables->priority : -1;
        // A negative priority means the old handler is neither destroyed here nor its successor
        // started below. A handler in use is shut down before it is replaced, and the new one
        // works on the same clickables_ list, so references to that list stay valid.
        if (priority >= 0) clickables->destroy();
        clickables = rt::make<ClickableHandler>(container, display::InterfaceRef<Listener>(this), clickables_);
    }
    addEntries(elements);
    if (closeButton) {
        addChild(closeButton.get());
        clickables_->add(closeButton);
    }
    addChild(details.get());
    // Started only after the entries and the close button are in the list.
    if (priority >= 0) clickables->init(priority, 1);
    // Texts made by the rebuild are pushed far ahead at once, so an update does not type them out
    // again from the start.
    const std::vector<rt::Dynamic> texts = revealText->items;
    for (const rt::Dynamic& t : texts)
        if (auto* text = t.as<text::RevealText>()) text->advanceReveal(10000);
}

void XMLWindow::setStage(display::Stage* stage_) {
    ClickableWindow::setStage(stage_);
    if (stage_ && !selected_.isNull() && clickables) {
        const rt::Dynamic selected = selected_;
        // Cleared before the handler is called, so the remembered choice is applied once and not
        // again on a later stage change.
        selected_ = rt::Dynamic();
        clickables->setSelected(selected.asRef<Clickable>(), true);
    }
}

double XMLWindow::textSpeed() {
    double speed = 4;
    if (rt::Ref<common::Settings> settings = common::Settings::game) {
        rt::Ref<common::Data> entry = settings->get(rt::String("text_speed"));
        if (entry && entry->isFloat()) speed = rt::toNumber(entry->getFloat());
    }
    // Without this, a speed of 0 would never show the text. The comparison is strict: 0.1 shows
    // everything at once, while exactly 0.125 is kept and needs 8 frames for one character.
    return speed < 0.125 ? 999999.0 : speed;
}

void XMLWindow::advanceFrame(double frames) {
    ClickableWindow::advanceFrame(frames);
    // Texts wait while the window is still animating, so nothing is typed during the opening
    // slide. The test comes after the base class has advanced its animations.
    if (hasLerp()) return;
    const double amount = textSpeed() * frames;
    // Loops over a copy, so code that changes revealText during the loop cannot invalidate the
    // iteration. At speed 4, a step of 0.5 frames reveals 2 characters.
    const std::vector<rt::Dynamic> texts = revealText->items;
    for (const rt::Dynamic& t : texts)
        if (auto* text = t.as<text::RevealText>()) text->advanceReveal(amount);
}

void XMLWindow::onCancel() {
    if (closeable) close();
}

// On a stage the focus handler is told at once. Off stage the target is remembered for setStage,
// and a later call replaces an earlier one. A value that is not a clickable is ignored and leaves
// a remembered choice in place.
void XMLWindow::setSelected(const rt::Dynamic& target) {
    auto* clickable = target.as<Clickable>();
    if (!clickable) return;
    if (stage && clickables)
        clickables->setSelected(rt::Ref<Clickable>(clickable), true);
    else if (!stage)
        selected_ = target;
}

void XMLWindow::transformDisplayable(double a, double b, double c, double d, double tx, double ty) {
    auto matrix = rt::make<renderer::Matrix2D>(a, b, c, d, tx, ty);
    // Wraps the current displayable, which may itself be a wrapper from an earlier call, so
    // repeated calls nest their matrices instead of replacing the last one.
    auto wrapper = rt::make<display::TransformedDisplayable>(displayable.get(), matrix.get());
    set_displayable(wrapper.get());
}

void XMLWindow::setContainer(const rt::Dynamic& target, const rt::Dynamic& element, const rt::Dynamic& r) {
    auto* box = rt::checkNotNull(target.as<display::DisplayObjectContainer>());
    // Done before the null test, so a null element is the way to just empty the target. A target
    // that is not a container raises an error on the line above.
    box->removeAll();
    if (element.isNull()) return;
    ScopedVar window(vars, "window", rt::Dynamic(this));
    ScopedLocal item(locals, "item", r);
    updateContainer(target, element, vars, locals, rt::bindMethod(this, &XMLWindow::addBasicElement));
}

// Scripts reach the class by the strings given here, so renaming a C++ member is harmless as long
// as its string stays. Default lists belong to the trailing parameters: the constructor's five
// stand for locals, modal, darken, animate and params. They repeat the defaults of the C++
// declarations and have to be changed together with them. The fields marked non-null are ones the
// deferred constructor fills.
void XMLWindow::reflect(rt::ClassBuilder<XMLWindow>& c) {
    using W = XMLWindow;
    c.name("com.brellwick.quonda.ui.XMLWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Ref<IXml>, rt::Ref<rt::StringMap>, rt::Ref<script::Locals>, bool,
              bool, bool, rt::Dynamic>(
            {rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic()})
        .field("params", &W::params)
        .field("closeable", &W::closeable)
        .nonNullField("details", &W::details)
        .field("closeButton", &W::closeButton)
        .nonNullField("__clickables", &W::clickables_)
        .field("xml", &W::xml)
        .nonNullField("vars", &W::vars)
        .nonNullField("locals", &W::locals)
        .field("__selected", &W::selected_)
        .nonNullField("revealText", &W::revealText)
        .method("update", &W::update)
        .method("onCancel", &W::onCancel)
        .method("__setStage", &W::setStage)
        .method("addElement", &W::addElement)
        .method("setSelected", &W::setSelected)
        .method("addChildren", &W::addChildren)
        .method("getRenderer", &W::getRenderer)
        .method("isAccessible", &W::isAccessible)
        .method("setContainer", &W::setContainer)
        .method("advanceFrame", &W::advanceFrame)
        .method("createHandler", &W::createHandler)
        .method("addBasicElement", &W::addBasicElement)
        .method("createListButton", &W::createListButton)
        .method("createRendererType", &W::createRendererType)
        .method("revealTextComplete", &W::revealTextComplete)
        .method("transformDisplayable", &W::transformDisplayable,
                {rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(1.0), rt::Dynamic(0.0),
                 rt::Dynamic(0.0)})
        .staticMethod("makePoints", &W::makePoints)
        .staticMethod("getElement", &W::getElement, {rt::Dynamic()})
        .staticMethod("__getElement", &W::getElement_)
        .staticMethod("__updateContainer", &W::updateContainer, {rt::Dynamic()})
        .staticMethod("parseText", &W::parseText)
        .staticMethod("parseColor", &W::parseColor)
        .staticMethod("makeRect", &W::makeRect)
        .staticMethod("getBlendMode", &W::getBlendMode)
        .staticMethod("setHSV", &W::setHSV)
        .staticMethod("applyFormat", &W::applyFormat, {rt::Dynamic(true)})
        .staticMethod("applyFormatBasic", &W::applyFormatBasic, {rt::Dynamic(true)})
        .staticMethod("controlsFromVars", &W::controlsFromVars)
        .staticMethod("makeTextDisplayable", &W::makeTextDisplayable)
        .staticMethod("makeFormattedText", &W::makeFormattedText)
        .staticField("createTileDisplay", &W::createTileDisplay);
}

}  // namespace quonda::ui
