/*
 * Shows one line of dialogue in a window laid out by XML, reveals it gradually and tells the
 * speaker when its turn begins and ends. The constructor stores line and speaker before building,
 * because building reaches addElement, which makes text from the first dialogue element.
 * advanceFrame starts the speaker and the reveal once no tween runs; the finished reveal goes
 * through revealTextComplete to the onTextComplete event and endSpeak(false). close calls
 * closeHook, which runs the onClose event and ends in checkClose. The speak field keeps the begin
 * and the final end from repeating.
 */
#include "quonda/adv/DialogueBox.h"

#include <cmath>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Speakable.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileRevealText.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/XMLRead.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::adv {

using common::Speakable;
using eventscript::EventHandler;
using eventscript::IXml;
using ui::Clickable;
using ui::ClickableWindow;
using ui::Container;
using ui::XMLWindow;

using namespace ui::xmlread;

namespace {

// The text "0x" and the digits read as an integer; 0 when they do not read as one.
int32_t dialogueColour(const rt::String& digits) {
    // Missing digits give white, while empty, overlong or non-hex text gives 0, black.
    if (digits.isNull()) return 0xFFFFFF;
    const std::string_view d = digits.view();
    if (d.empty() || d.size() > 8) return 0;
    uint32_t v = 0;
    for (char c : d) {
        int n;
        if (c >= '0' && c <= '9')
            n = c - '0';
        else if (c >= 'a' && c <= 'f')
            n = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            n = c - 'A' + 10;
        else
            return 0;
        // Unsigned arithmetic lets eight digits fill all 32 bits. For "ff" this gives 15, then 15
        // * 16 + 15 = 255, which as a colour is pure blue.
        v = v * 16 + static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(v);
}

}  // namespace

DialogueBox::DialogueBox(rt::Ref<Container> container_, rt::Dynamic ui, rt::Ref<IXml> xml_,
                         rt::Ref<common::mutable_::Mutable> line, rt::Dynamic speaker_, rt::Ref<rt::StringMap> vars_,
                         rt::Ref<script::Locals> locals_, rt::Dynamic onClose_, bool animate, bool modal,
                         rt::Dynamic params_)
    : XMLWindow(Deferred{}, std::move(container_), std::move(xml_), std::move(vars_), std::move(locals_), modal, false,
                animate, std::move(params_)) {
    // 0 until the speaker has begun, 1 while its turn is open, 2 once endSpeak(true) has run.
    speak = 0;
    speaker = std::move(speaker_);
    mutable_ = std::move(line);
    // The base is constructed Deferred and built only here: during the base constructor a virtual
    // call would not yet reach this class's addElement, and mutable_ would be unset.
    buildGuarded([&] { build(ui); });
    vars->remove(rt::String("speaker"));
    onClose = std::move(onClose_);
    if (clickables) clickables->canSkip = true;
    // A layout script may have dropped the layout while the box was built: it then has no
    // events and no frame hook.
    if (!closeable && !(xml && xml->exists(rt::String("closeable")))) closeable = true;
    runEvent("onInit", rt::Dynamic());
    // The onClose script gets checkClose as its completion, so the window closes only after the
    // script has finished.
    closeHook = rt::CapturingFunction::make(
        {rt::Dynamic(this)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            auto* self = held[0].as<DialogueBox>();
            if (self) self->runEvent("onClose", rt::bindMethod(self, &DialogueBox::checkClose));
            return rt::Dynamic();
        },
        0);
    const rt::Dynamic frames = xml ? xml->elementsNamed(rt::String("onFrame")) : rt::Dynamic();
    // Only the first onFrame element counts; it is parsed once here and interpreted on later
    // frames, with "this" bound to the box.
    if (auto first = rt::NativeIterator::first(frames).asRef<platform::Xml>()) {
        onFrame = EventHandler::parseXml(first, rt::String());
        scriptLocals = rt::make<script::Locals>();
        scriptLocals->put(script::Names::intern("this"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(this))));
    }
}

// An event the layout does not define completes at once, so a box without onClose still closes and
// one without onTextComplete still ends the speaker's turn.
void DialogueBox::runEvent(const char* name, const rt::Dynamic& onComplete) {
    const rt::Dynamic found = xml ? xml->elementPathsNamed(rt::String(name)) : rt::Dynamic();
    if (found.isNull() || !rt::NativeIterator::from(found).hasNext()) {
        if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
        return;
    }
    adv::AdvApp::runEvent(rt::Dynamic(container), rt::String(name), xml, rt::Dynamic(this), onComplete, vars);
}

void DialogueBox::beginSpeak() {
    if (auto* s = speaker.as<Speakable>())
        s->beginSpeak();
    else if (!speaker.isNull())
        // By name: the constructor keeps what the dialogue's speaker expression gave, which may be
        // a script's own record with beginSpeak and endSpeak.
        rt::callMethod(speaker, "beginSpeak", {});
}

// closed is false when the line is fully shown and its event is done, true when the box goes. The
// first case does not touch speak, so a speaker may hear false and later true.
void DialogueBox::endSpeak(bool closed) {
    const rt::Dynamic flag(closed);
    if (auto* s = speaker.as<Speakable>())
        s->endSpeak(closed);
    else if (!speaker.isNull())
        // By name: the constructor keeps what the dialogue's speaker expression gave, which may be
        // a script's own record with beginSpeak and endSpeak.
        rt::callMethod(speaker, "endSpeak", rt::Args(&flag, 1));
}

void DialogueBox::addElement(const rt::Dynamic& target, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars_,
                             const rt::Ref<script::Locals>& locals_, const rt::Ref<rt::ArrayObj>& elements) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    // During update the first dialogue element takes the existing text and clears the flag, so a
    // second one goes to the base class like any other element.
    if (v->nodeName() == rt::String("dialogue") && text && lineToPlace_) {
        // The line keeps its reveal and its place in the speaker's turn.
        lineToPlace_ = false;
        elements->items.push_back(rt::Dynamic(text));
        return;
    }
    if (v->nodeName() != rt::String("dialogue") || text) {
        XMLWindow::addElement(target, element, vars_, locals_, elements);
        return;
    }
    auto* screen = target.as<Container>();
    const rt::Dynamic controls = screen ? screen->getControls() : rt::Dynamic();
    text = rt::make<text::TileRevealText>(controls, num(v, "width", vars_, locals_), true, rt::String(),
                                          text::CharacterPlacer::parse(v->get(rt::String("align"))));
    text::TextFormat& format = *rt::checkNotNull(text->format.get());
    if (has(v, "size")) format.default_size = integer(v, "size", vars_, locals_);
    if (has(v, "font")) format.default_font = common::FontManager::get(v->get(rt::String("font")));
    text->onComplete = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(text)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* self = held[0].as<DialogueBox>()) self->revealTextComplete(held[1]);
            return rt::Dynamic();
        },
        0);
    format.default_color = has(v, "color") ? dialogueColour(v->get(rt::String("color"))) : 0xFFFFFF;
    format.vars = vars_;
    text->set_x(num(v, "x", vars_, locals_));
    text->set_y(num(v, "y", vars_, locals_));
    // The line is handed over only when width, format, completion callback and position are in
    // place.
    text->setMutable(mutable_);
    elements->items.push_back(rt::Dynamic(text));
}

void DialogueBox::update() {
    rt::Ref<DialogueBox> keep(this);
    lineToPlace_ = static_cast<bool>(text);
    const bool whole = text && text->isComplete();
    XMLWindow::update();
    lineToPlace_ = false;
    // Back on the stage the line sets its text again and reveals it anew; a line already
    // shown whole stays whole (its completion has run and does not run again).
    if (whole && text) text->advanceReveal(10000);
}

void DialogueBox::advanceFrame(double frames) {
    rt::Ref<DialogueBox> keep(this);
    XMLWindow::advanceFrame(frames);
    // While a tween runs, neither the speaker nor the reveal starts, but the frame script below
    // still does. Afterwards the reveal grows with elapsed time: speed 2 and 1.5 frames advance it
    // by 3.
    if (!hasLerp()) {
        if (speak == 0) {
            beginSpeak();
            speak = 1;
        }
        if (text) text->advanceReveal(textSpeed() * frames);
    }
    if (onFrame) {
        vars->set(rt::String("frames"), rt::Dynamic(frames));
        EventHandler::interpret(onFrame, vars, scriptLocals);
    }
}

void DialogueBox::revealTextComplete(const rt::Dynamic& t) {
    vars->set(rt::String("text"), t);
    rt::Dynamic done;
    // endSpeak waits for the onTextComplete event to finish, and is asked for only by the box's
    // own line.
    if (text && t.asObject() == text.get() && !speaker.isNull())
        done = rt::CapturingFunction::make(
            {rt::Dynamic(this)},
            [](const std::vector<rt::Dynamic>& held, rt::Args) {
                if (auto* self = held[0].as<DialogueBox>()) self->endSpeak(false);
                return rt::Dynamic();
            },
            0);
    runEvent("onTextComplete", done);
}

void DialogueBox::onEmptySelect() {
    if (text) {
        const double amount = 10000;
        // Getting the whole amount back means nothing was left to reveal, so the select cancels
        // the box; otherwise it has just finished the line. The short empty tween then makes
        // canSelect refuse until it is over.
        if (text->advanceReveal(amount) != amount) {
            lerp(rt::make<lerp::keyframe::NullKeyframe>(), 1, rt::Dynamic());
            return;
        }
    }
    onCancel();
}

void DialogueBox::close() {
    rt::Ref<DialogueBox> keep(this);
    // A box closed before its speaker began reports no end. Setting speak to 2 stops destroy from
    // reporting it again.
    if (!speaker.isNull() && speak == 1) {
        endSpeak(true);
        speak = 2;
    }
    rt::call(closeHook, rt::Args());
}

// A box at alpha 0 is closed directly. Otherwise the base method is named explicitly, because the
// virtual close would run closeHook and the onClose event again.
rt::Dynamic DialogueBox::checkClose() {
    if (get_alpha() == 0)
        doClose();
    else
        ClickableWindow::close();
    return {};
}

void DialogueBox::init(event::Event* e) {
    rt::Ref<DialogueBox> keep(this);
    XMLWindow::init(e);
    runEvent("added", rt::Dynamic());
}

void DialogueBox::destroy(event::Event* e) {
    rt::Ref<DialogueBox> keep(this);
    // Covers a box removed without close. With a null event neither the speaker nor the "removed"
    // script is told.
    if (e && !speaker.isNull() && speak == 1) {
        endSpeak(true);
        speak = 2;
    }
    XMLWindow::destroy(e);
    if (e) runEvent("removed", rt::Dynamic());
}

bool DialogueBox::inBounds(double, double) {
    return true;
}

// The argument plays no part: selecting is refused during a tween, without a parent or at the
// closed position.
bool DialogueBox::canSelect(Clickable*) {
    return !hasLerp() && parent && get_y() != closePosY;
}

bool DialogueBox::canSelectByName(const rt::Dynamic&) {
    return canSelect(nullptr);
}

// Rounded up, so a text 40.2 high gives 41; 0 without a line.
int32_t DialogueBox::dialogueHeight() {
    return text ? static_cast<int32_t>(std::ceil(text->getHeight())) : 0;
}

bool DialogueBox::isTextComplete() {
    return !text || text->isComplete();
}

rt::Dynamic DialogueBox::get_onFrame() {
    if (onFrameValue_.isNull() && onFrame) onFrameValue_ = script::TreeValues::expr(onFrame.get());
    return onFrameValue_;
}

// The given value is kept beside its parsed form, so reading the property returns it unchanged;
// null stops the frame script.
void DialogueBox::set_onFrame(const rt::Dynamic& value) {
    onFrame = value.isNull() ? nullptr : script::TreeReader::expr(value);
    onFrameValue_ = value;
}

// Stricter than the constructor: a value that is no Speakable becomes null, and the speaker calls
// are then skipped.
void DialogueBox::set_speaker(const rt::Dynamic& value) {
    speaker = value.as<Speakable>() ? value : rt::Dynamic();
}

// onFrameValue_ must be visited here and dropped in clearReferences, or a cycle through it could
// not be collected.
void DialogueBox::traverse(rt::Tracer& t) {
    t(onFrameValue_);
    XMLWindow::traverse(t);
}

void DialogueBox::clearReferences() {
    onFrameValue_ = rt::Dynamic();
    XMLWindow::clearReferences();
}

void DialogueBox::reflect(rt::ClassBuilder<DialogueBox>& c) {
    using D = DialogueBox;
    // The three listed values are defaults for the last constructor arguments: animate and modal
    // true, params null.
    c.name("com.brellwick.quonda.ui.DialogueBox")
        .parent<XMLWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Ref<IXml>, rt::Ref<common::mutable_::Mutable>, rt::Dynamic,
              rt::Ref<rt::StringMap>, rt::Ref<script::Locals>, rt::Dynamic, bool, bool, rt::Dynamic>(
            {rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic()})
        .field("text", &D::text)
        .property("speaker", &D::speaker, nullptr, &D::set_speaker)
        .property("onFrame", &D::get_onFrame, &D::set_onFrame)
        .field("__locals", &D::scriptLocals)
        .field("mutable", &D::mutable_)
        .functionField("__onClose", &D::closeHook)
        .field("__speak", &D::speak)
        .method("init", &D::init)
        .method("close", &D::close)
        .method("destroy", &D::destroy)
        .method("inBounds", &D::inBounds)
        .method("canSelect", &D::canSelectByName)
        .method("addElement", &D::addElement)
        .method("advanceFrame", &D::advanceFrame)
        .method("__checkClose", &D::checkClose)
        .method("onEmptySelect", &D::onEmptySelect)
        .method("dialogueHeight", &D::dialogueHeight)
        .method("isTextComplete", &D::isTextComplete)
        .method("revealTextComplete", &D::revealTextComplete);
}

}  // namespace quonda::adv
