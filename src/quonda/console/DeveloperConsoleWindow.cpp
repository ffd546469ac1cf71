// DeveloperConsole: the window, its layout and sizes, showing and hiding, the input line
// with its history, the log's text and the Copy Log button.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "platform/Backend.h"
#include "platform/System.h"
#include "quonda/app/Application.h"
#include "quonda/common/Font.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/console/ConsoleRenderer.h"
#include "quonda/console/DebugInfo.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/MyTextField.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/SizedDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::console {

using app::Application;
using data::ModHandler;
using eventscript::EventHandler;

// Not a constant: scripts can set it by name. The constructor uses it once to place the prompt and
// the input line, while getHeight and makeTextSprite read it on each call.
int32_t DeveloperConsole::TXT_HT = 14;

// A constant initial value is in place before any start-up code runs, so a registration made
// during start-up is not overwritten.
rt::Ref<ui::Container> (*DeveloperConsole::wholeWindow)() = nullptr;

namespace {

using common::mutable_::Static;

// Handed to the base constructor only; the setHeight call that ends the console's constructor then
// decides how much of the log shows.
constexpr int32_t kRows = 10;

// A free function, since it runs while the base is being constructed, before the console's own
// members exist.
rt::Ref<ui::Container> consoleContainer() {
    return DeveloperConsole::wholeWindow ? DeveloperConsole::wholeWindow() : nullptr;
}

display::InterfaceRef<ui::scroll::ScrollUI> scrollSkin() {
    auto skin = display::InterfaceRef<ui::scroll::ScrollUI>(
        ui::scroll::ScrollUI::of(ModHandler::getScrollUI(rt::String("default"))));
    if (skin) return skin;
    // Before any skin is known the built-in one draws the bar.
    return display::InterfaceRef<ui::scroll::ScrollUI>(rt::make<ui::scroll::DefaultScrollUI>());
}

// floor(x + 0.5) as a 32-bit integer.
int32_t rounded(double x) {
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    return rt::toInt(rt::Dynamic(std::floor(x + 0.5)));
}

// Null while font() holds no such observable; makeTextSprite then leaves the text's own font.
rt::Ref<common::mutable_::Mutable> consoleFont() {
    return DeveloperConsole::font().asRef<common::mutable_::Mutable>();
}

}  // namespace

// The base builds the list; the background, sized by the console's own measures, and the
// size the window places itself by are made again here, where those measures are known.
DeveloperConsole::DeveloperConsole()
    : ui::ScrollWindow(consoleContainer(), rt::Dynamic(rt::make<ui::SolidDrawableFactory>(BACKGROUND, true)),
                       display::InterfaceRef<ui::ListItemRenderer>(rt::make<ConsoleRenderer>()), kRows, 1, scrollSkin(),
                       0, 0, true, false, false, false) {
    // A static function, so the listener is not tied to this one object.
    ModHandler::reloadListener = &DeveloperConsole::afterDataReload;
    cur_item = 0;
    selectable_items = rt::makeArray();
    canClose = true;
    watch = rt::makeArray();
    // During the base constructor, virtual calls reach the base's own getHeight and makeDrawable;
    // from here on the console's overrides answer.
    size = rt::make<renderer::Point2D>(getWidth(), getHeight());
    const rt::Dynamic background = makeDrawable(rt::Dynamic(rt::make<ui::SolidDrawableFactory>(BACKGROUND, true)));
    set_displayable(background.as<display::Displayable>());

    if (rt::Ref<rt::ArrayObj> waiting = items()) {
        // Detached before the rows are made, while the local reference keeps the entries alive for
        // the loop.
        items() = nullptr;
        // Scripts may have put anything in the list: only log entries become rows, so that
        // an error's console always comes down.
        for (const rt::Dynamic& item : waiting->items)
            if (item.as<LogItem>()) addItem(item);
    }

    const rt::Dynamic prompt = makeTextSprite(rt::String(">"), WHITE);
    auto* promptObject = rt::checkNotNull(prompt.as<display::DisplayObject>());
    bottom = rt::make<display::DisplayObjectContainer>();
    // The base's height, without the input line's share, so the prompt starts where the list ends.
    bottom->set_y(ScrollWindow::getHeight());
    promptObject->set_x(PAD);
    promptObject->set_y(-PAD);
    bottom->addChild(promptObject);

    const double width = rounded(ConsoleRenderer::WIDTH - TXT_HT);
    // The field reports Up and Down through onUp, and a confirmed line through its "action" event,
    // which leads to confirm.
    text = rt::make<MyTextField>(rt::Dynamic(container), width, rt::bindMethod(this, &DeveloperConsole::onUp));
    text->input_type = 1;
    text->addEventListener(rt::String("action"), rt::bindMethod(this, &DeveloperConsole::confirm));
    // One text height is left for the ">" in front of the input; the field's width is reduced by
    // the same amount.
    text->set_x(TXT_HT + promptObject->get_x());
    text->set_y(promptObject->get_y());
    bottom->addChild(text.get());

    // The map must exist before updateVars, which requires it and adds the console's own
    // functions.
    vars = EventHandler::createVariables();
    updateVars();
    addChild(bottom.get());

    // A container of its own, so that setHeight can cancel the console's scale for the button
    // without touching the prompt.
    bottom_unscaled = rt::make<display::DisplayObjectContainer>();
    bottom_unscaled->set_y(getHeight());
    addChild(bottom_unscaled.get());

    const rt::Dynamic buttonSkin = ModHandler::getButtonUI(rt::String("default"));
    // Without a default button skin the console simply has no Copy Log button.
    if (!buttonSkin.isNull()) {
        auto button =
            rt::make<ui::Button>(2, 2, 200, -1, buttonSkin, rt::make<Static>(rt::Dynamic("Copy Log")), rt::Dynamic());
        button->onClickFunc = rt::bindMethod(this, &DeveloperConsole::copyText);
        bottom_unscaled->addChild(button.get());
        // addChild puts the button on display; the window's clickables must know it as well for
        // clicks to be handled.
        rt::checkNotNull(rt::checkNotNull(clickables.get())->clickables.get())->add(button);
    }

    // The start size follows the window height measured in text heights. With TXT_HT 14, a height
    // of 1080 gives 21600 / 14 = 1542.9: scale 2 and 420 pixels. 600 gives 857.1: scale 1 and 280
    // pixels. 400 gives 571.4: 140 pixels.
    const double r = std::floor(Application::getHeight() * 20.0) / TXT_HT;
    if (r >= 864) {
        // Set before setHeight, which divides by the scale to size the list.
        set_scaleX(2);
        set_scaleY(2);
        setHeight(rt::wrapMul(TXT_HT, 30));
    } else if (r >= 576) {
        setHeight(rt::wrapMul(TXT_HT, 20));
    } else {
        setHeight(rt::wrapMul(TXT_HT, 10));
    }
}

// --- Class operations ---------------------------------------------------------------------

void DeveloperConsole::toggle() {
    // The instance is assigned after the constructor has returned, so instance() is still null
    // while the console is being built.
    if (!instance()) instance() = rt::make<DeveloperConsole>();
    // Without an event this just places the scroll bar for the current window width; the height
    // stays as it is.
    resize();
    rt::Ref<DeveloperConsole> console = instance();
    console->_toggle();
}

void DeveloperConsole::resize(event::Event* e) {
    rt::Ref<DeveloperConsole> console = instance();
    if (!console) return;
    ui::scroll::ScrollList* l = rt::checkNotNull(console->list.get());
    if (l->scrollbar) {
        const double bar = l->ui ? l->ui->getWidth() : 0;
        // Window pixels are divided by the scale because the bar's x is in the console's own
        // units: at width 1280 and scale 2 the right edge is 640, less the bar's width and a gap
        // of 4.
        l->scrollbar->set_x(Application::getWidth() / console->get_scaleX() - bar - 4);
    }
    // The event serves only as a flag. setHeight calls resize without one, which ends the chain
    // resize, resetHeight, setHeight, resize.
    if (e) console->resetHeight();
}

void DeveloperConsole::clear() {
    // The waiting list goes even when there is no console yet, so cleared entries do not turn up
    // as rows later.
    items() = nullptr;
    if (rt::Ref<DeveloperConsole> console = instance()) rt::checkNotNull(console->list.get())->clear();
}

void DeveloperConsole::reset() {
    rt::Ref<DeveloperConsole> console = instance();
    if (!console) return;
    // The whole map is replaced, so variables set by earlier lines are gone; updateVars puts the
    // console's own names back.
    console->vars = EventHandler::createVariables();
    console->updateVars();
}

double DeveloperConsole::totalMemory() {
    // The resident set of the process: the figure the system would report for it.
    std::ifstream statm("/proc/self/statm");
    // The file starts with the total and the resident size, both in pages. If it cannot be read
    // both stay 0 and so does the result. 25000 resident pages of 4096 bytes give 102400000.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

rt::Dynamic DeveloperConsole::makeTextSprite(const rt::String& s, int32_t color) {
    auto shown = rt::make<text::TextDisplayable>(0, false, rt::String());
    shown->size = TXT_HT;
    shown->color = color;
    // Without a font from begin the text keeps its default one. A null string is shown as "null".
    if (rt::Ref<common::mutable_::Mutable> f = consoleFont()) shown->font = f;
    shown->setText(s.isNull() ? rt::String("null") : s);
    return rt::Dynamic(rt::make<display::DisplayObject>(shown.get()));
}

// --- The window ------------------------------------------------------------------------

void DeveloperConsole::onOpened() {
    // _toggle runs this when the slide down has ended, so the field takes the keys once the
    // console is in place. Text left from the last time is dropped.
    MyTextField* field = rt::checkNotNull(text.get());
    field->setText(rt::String(""));
    field->set_cursor(0);
    // Cursor and cursor end are set together throughout, so no selection remains.
    field->set_cursor_end(0);
    field->updateCursor();
    if (rt::Ref<Application> app = Application::getInstance())
        app->setFocus(display::InterfaceRef<display::Focusable>(field));
}

void DeveloperConsole::onCancel() {
    // The check matters because _toggle on a hidden console would open it.
    if (onStage()) _toggle();
}

bool DeveloperConsole::inBounds(double, double) {
    return true;
}

rt::Dynamic DeveloperConsole::makeDrawable(const rt::Dynamic& factory) {
    // The width is the console's own; the height of 1 is a placeholder until setHeight stretches
    // the background.
    const rt::Dynamic size[] = {rt::Dynamic(getWidth()), rt::Dynamic(1)};
    // By name: the factory may be a script's own.
    return rt::callMethod(factory, "create", rt::Args(size));
}

rt::Dynamic DeveloperConsole::addItem(const rt::Dynamic& item) {
    rt::Ref<DeveloperConsole> keep(this);
    // Named with its class, since a plain call would come back to this override. The scroll
    // follows the insertion so that it takes in the new row.
    const rt::Dynamic made = ScrollWindow::addItem(item);
    rt::checkNotNull(list.get())->scrollToBottom();
    return made;
}

double DeveloperConsole::getHeight() {
    // In the console's own units, not window pixels: with TXT_HT 14 the input line adds 11 to the
    // list's height.
    return ScrollWindow::getHeight() + TXT_HT - 3;
}

void DeveloperConsole::slideTo(double y, const rt::Dynamic& done) {
    // x stays 0, so the movement is purely vertical; done runs after the last of the SLIDE frames.
    lerp(rt::make<lerp::keyframe::PositionKeyframe>(0, y), SLIDE, done);
}

void DeveloperConsole::_toggle() {
    rt::Ref<DeveloperConsole> keep(this);
    // Being on the stage decides the direction: shown slides up, hidden slides down.
    if (onStage()) {
        // A toggle while it slides is ignored, unless it is fully up.
        if (tracks && get_y() > -getHeight()) return;
        // remove is the tween's end callback, so the console leaves the display only after the
        // slide. With canClose false the request is dropped.
        if (canClose) slideTo(-getHeight(), rt::bindMethod(this, &DeveloperConsole::remove));
        return;
    }
    rt::Ref<Application> app = Application::getInstance();
    // Added as the root's last child, which draws it over what is already there; the start
    // position is set before the slide begins.
    rt::checkNotNull(rt::checkNotNull(app.get())->root.get())->addChild(this);
    set_y(-getHeight());
    slideTo(0, rt::bindMethod(this, &DeveloperConsole::onOpened));
}

void DeveloperConsole::onUp(bool up) {
    MyTextField* field = rt::checkNotNull(text.get());
    const int32_t count = rt::checkNotNull(selectable_items.get())->length();
    // Adding 0xFFFFFFFF to the unsigned value subtracts one, with wrapping instead of signed
    // overflow. With three lines and the cursor at 3, Up gives 2, the newest line.
    cur_item = static_cast<int32_t>(static_cast<uint32_t>(cur_item) + (up ? 0xFFFFFFFFu : 1u));
    if (cur_item >= 0 && cur_item < count) {
        const rt::String line = rt::toText(selectable_items->items[static_cast<size_t>(cur_item)]);
        field->setText(line);
        // The cursor counts characters, not bytes: a two-byte UTF-8 letter moves it by one.
        const int32_t end = static_cast<int32_t>(common::Font::codePointCount(line.view()));
        field->set_cursor(end);
        field->set_cursor_end(end);
        field->updateCursor();
    } else if (up) {
        // Up beyond the oldest line, or with an empty history, leaves the field's text alone and
        // holds the cursor at 0.
        cur_item = 0;
    } else {
        // Down past the newest line gives an empty field; further Downs stay at the count, so the
        // next Up finds the newest line again.
        cur_item = count;
        field->setText(rt::String(""));
        field->set_cursor(0);
        field->set_cursor_end(0);
        field->updateCursor();
    }
}

void DeveloperConsole::setHeight(int32_t height) {
    const double scale = get_scaleY();
    const int32_t highest = rounded(Application::getHeight() - scale * 30);
    const int32_t lowest = rounded(scale * 50);
    // The upper limit is applied last and wins in a very low window. At window height 720 and
    // scale 2 the limits are 100 and 660, so a request for 1000 becomes 660 and the list gets 330.
    const int32_t next = std::min(highest, std::max(height, lowest));
    // An unchanged height ends here, which is why resetHeight sets -1 first.
    if (next == _height) return;
    rt::Ref<DeveloperConsole> keep(this);
    _height = next;
    // The list comes first, because the background and both lower containers are placed by the
    // heights that follow from it.
    rt::checkNotNull(list.get())->setHeight(next / scale);
    // A script's factory may have made a background that cannot be sized; it is then left as it
    // is.
    if (auto* sized = dynamic_cast<display::SizedDisplayable*>(displayable.get()))
        sized->setSize(getWidth(), getHeight());
    rt::checkNotNull(bottom.get())->set_y(ScrollWindow::getHeight());
    display::DisplayObjectContainer* under = rt::checkNotNull(bottom_unscaled.get());
    under->set_y(getHeight());
    // Cancels the console's own scale: at scale 2 the container gets 0.5, so the button is drawn
    // at 1.
    under->set_scaleX(1 / scale);
    under->set_scaleY(1 / scale);
    resize();
}

void DeveloperConsole::resetHeight() {
    // Needed when the scale or the window changed but the height in pixels did not. The limited
    // height is what gets stored, so a console shortened by a smaller window keeps that height
    // when the window grows again.
    const int32_t h = _height;
    _height = -1;
    setHeight(h);
}

void DeveloperConsole::updateVars() {
    rt::StringMap* v = rt::checkNotNull(vars.get());
    // These functions are bound to this console and reach typed lines through the map that
    // runCommand passes to the action handler. Entries of the same name are replaced.
    v->set(rt::String("exists"), rt::bindMethod(this, &DeveloperConsole::exists));
    v->set(rt::String("getVars"), rt::bindMethod(this, &DeveloperConsole::getVars));
    v->set(rt::String("copy"), rt::bindMethod(this, &DeveloperConsole::copy));
}

bool DeveloperConsole::exists(const rt::String& name) {
    return rt::checkNotNull(vars.get())->exists(name);
}

rt::Ref<rt::StringMap> DeveloperConsole::getVars() {
    // The live map, not a copy: changes a script makes to it are seen by later lines.
    return vars;
}

void DeveloperConsole::copy(const rt::String& s) {
    if (platform::Backend* b = platform::System::backend()) b->setClipboardText(std::string(s.view()));
    // The popup is a child of the root, not of the console, so the console's height is turned into
    // window pixels: 221 at scale 2 gives 442, plus a gap of 3.
    auto popup = rt::make<ui::Popup>(container, 5, getHeight() * get_scaleY() + 3, 0,
                                     rt::make<Static>(rt::Dynamic("Log Copied to Clipboard")), WHITE, 30, 60, 30,
                                     nullptr, false, false, 0);
    if (rt::Ref<Application> app = Application::getInstance()) rt::checkNotNull(app->root.get())->addChild(popup.get());
}

void DeveloperConsole::copyText() {
    std::string buffer;
    addConsoleText(buffer);
    copy(rt::String(buffer));
}

void DeveloperConsole::addConsoleText(std::string& buffer) const {
    const ui::scroll::ScrollList* l = rt::checkNotNull(list.get());
    const ui::scroll::ListGrid* grid = rt::checkNotNull(l->list.get());
    // The text is read back from the rows on display, top to bottom. Rows that are no containers
    // and children that show something other than text are skipped. Rows "a" and "b" append
    // "\na\nb".
    for (int32_t i = 0; i < grid->getNumChildren(); ++i) {
        const auto* row = dynamic_cast<const display::DisplayObjectContainer*>(grid->getChildAt(i).get());
        if (!row) continue;
        for (int32_t j = 0; j < row->getNumChildren(); ++j) {
            const rt::Ref<display::DisplayObject> child = row->getChildAt(j);
            const auto* shown = child ? dynamic_cast<const text::TextDisplayable*>(child->displayable.get()) : nullptr;
            if (!shown) continue;
            buffer += "\n";
            buffer += shown->text_.view();
        }
    }
}

void DeveloperConsole::addConsoleTextTo(const rt::Dynamic& buffer) {
    // The log is gathered first and handed over in a single add call.
    std::string log;
    addConsoleText(log);
    const rt::Dynamic text[] = {rt::Dynamic(rt::String(log))};
    // By name: the buffer may be a script's own object with add.
    rt::callMethod(buffer, "add", rt::Args(text));
}

void DeveloperConsole::debugInfo(bool show) {
    if (show) {
        // Made once and then kept: hiding only detaches the overlay, and the next show adds the
        // same object again.
        if (!debug_info) debug_info = rt::make<DebugInfo>(watch, rt::Ref<DeveloperConsole>(this));
        rt::Ref<Application> app = Application::getInstance();
        rt::checkNotNull(rt::checkNotNull(app.get())->root.get())->addChild(debug_info.get());
    } else if (debug_info && debug_info->parent) {
        debug_info->remove();
    }
}

// --- Names -----------------------------------------------------------------------------

void DeveloperConsole::reflect(rt::ClassBuilder<DeveloperConsole>& c) {
    using D = DeveloperConsole;
    // Scripts reach the console by these names, which need not match the C++ ones:
    // "addConsoleText" leads to addConsoleTextTo, which takes a script's buffer. Default arguments
    // are listed again because a function pointer does not carry them. The state behind accessor
    // functions is exposed as properties, and a null startDate is stored as "null".
    c.name(kClassName)
        .parent<ui::ScrollWindow>()
        .ctor<>()
        .field("text", &D::text)
        .field("vars", &D::vars)
        .field("watch", &D::watch)
        .field("canClose", &D::canClose)
        .field("bottom", &D::bottom)
        .field("bottom_unscaled", &D::bottom_unscaled)
        .field("_height", &D::_height)
        .field("debug_info", &D::debug_info)
        .field("selectable_items", &D::selectable_items)
        .field("cur_item", &D::cur_item)
        .method("copy", &D::copy)
        .method("onUp", &D::onUp)
        .method("exists", &D::exists)
        .method("getVars", &D::getVars)
        .method("confirm", &D::confirm)
        .method("_toggle", &D::_toggle)
        .method("addItem", &D::addItem)
        .method("inBounds", &D::inBounds)
        .method("copyText", &D::copyText)
        .method("onOpened", &D::onOpened)
        .method("onCancel", &D::onCancel)
        .method("setHeight", &D::setHeight)
        .method("debugInfo", &D::debugInfo)
        .method("getHeight", &D::getHeight)
        .method("updateVars", &D::updateVars)
        .method("resetHeight", &D::resetHeight)
        .method("makeDrawable", &D::makeDrawable)
        .method("addConsoleText", &D::addConsoleTextTo)
        .staticMethod("log", &D::log, {rt::Dynamic(WHITE)})
        .staticProperty(
            "font", +[] { return font(); }, +[](rt::Dynamic f) { font() = std::move(f); })
        .staticMethod("reset", &D::reset)
        .staticMethod("clear", &D::clear)
        .staticProperty(
            "items", +[] { return items(); }, +[](rt::Ref<rt::ArrayObj> a) { items() = std::move(a); })
        .staticMethod("begin", &D::begin, {rt::Dynamic()})
        .staticField("TXT_HT", &D::TXT_HT)
        .staticMethod("toggle", &D::toggle)
        .staticMethod("resize", &D::resize, {rt::Dynamic()})
        .staticMethod("string", &D::string)
        .staticMethod("_trace", &D::_trace)
        .staticMethod("utfsafe", &D::utfsafe)
        .staticMethod("onError", &D::onError)
        .staticProperty(
            "oldTrace", +[] { return oldTrace(); }, +[](rt::Dynamic f) { oldTrace() = std::move(f); })
        .staticProperty(
            "instance", +[] { return instance(); }, +[](rt::Ref<DeveloperConsole> c) { instance() = std::move(c); })
        .staticMethod("makeItem", &D::makeItem)
        .staticProperty(
            "startDate", +[] { return rt::String(startDate()); },
            +[](rt::String s) { startDate() = std::string(s.isNull() ? "null" : s.view()); })
        .staticMethod("showResult", &D::showResult)
        .staticMethod("sendReport", &D::sendReport)
        .staticMethod("totalMemory", &D::totalMemory)
        .staticProperty(
            "handleAction", +[] { return handleAction(); }, +[](rt::Dynamic f) { handleAction() = std::move(f); })
        .staticMethod("defaultAction", &D::defaultAction)
        .staticMethod("makeTextSprite", &D::makeTextSprite)
        .staticProperty(
            "promptSendReport", +[] { return promptSendReport(); },
            +[](rt::Dynamic f) { promptSendReport() = std::move(f); });
}

}  // namespace quonda::console
