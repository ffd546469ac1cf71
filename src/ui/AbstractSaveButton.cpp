/*
 * Builds the row for one save slot. The slot's bytes are fetched and their head parsed once,
 * before the base button is constructed, because the campaign's preview decides the button's
 * height; the same result is kept for setHeader. setHeader then either runs that preview as an
 * event script into the container or shows a single line of text. Slots that fail to parse add up
 * in a tally shared by the rows until takeUnread collects it.
 */
#include "ui/AbstractSaveButton.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "ui/MyXMLWindow.h"
#include "ui/SaveList.h"
#include "ui/ScreenHost.h"
#include "world/info/XmlRead.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace ui {

namespace {

// Allocated once and never freed, so the tally stays usable even while other static objects are
// being destroyed.
AbstractSaveButton::Unread& unread() {
    static AbstractSaveButton::Unread& tally = *new AbstractSaveButton::Unread();
    return tally;
}

// The head of the slot's save, read by the game root; null for an empty or unreadable slot,
// which is counted in the tally.
rt::Ref<world::GameState> readSaveHead(const rt::Ref<quonda::common::Bytes>& bytes) {
    // A slot without bytes leaves before the tally, so only a save that exists but cannot be
    // parsed counts as unread.
    if (!bytes) return nullptr;
    std::string failure;
    rt::Ref<world::GameState> state = ScreenHost::readHead(bytes, failure);
    if (!state) {
        AbstractSaveButton::Unread& tally = unread();
        // The old count is tested before it rises, so only the first failure stores its reason:
        // after three bad slots rows is 3 and first still holds the first text.
        if (tally.rows++ == 0) tally.first = failure;
    }
    return state;
}

// Takes the first element named "preview" when the campaign has several; null when the state, its
// campaign or the campaign's xml is missing.
rt::Ref<quonda::eventscript::IXml> firstSavePreview(const rt::Ref<world::GameState>& state) {
    if (!state || !state->campaign || !state->campaign->xml) return nullptr;
    const std::vector<rt::Dynamic> previews =
        world::XmlRead::drain(state->campaign->xml->elementPathsNamed(rt::String("preview")));
    return previews.empty() ? nullptr : previews.front().asRef<quonda::eventscript::IXml>();
}

// The campaign's preview height; the default text line without a preview element.
double saveRowHeight(const rt::Ref<world::GameState>& state) {
    const double line = quonda::text::TextFormat::SIZE + 8;
    if (!state) return line;
    const rt::Ref<quonda::eventscript::IXml> preview = firstSavePreview(state);
    if (!preview) return line;
    // A preview that states no height gives 0, while a missing preview gives the height of the
    // text line.
    if (!preview->exists(rt::String("height"))) return 0;
    const std::string text = preview->get(rt::String("height")).str();
    char* end = nullptr;
    const double h = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number, and h == h fails only for NaN. So
    // "120" and "120px" both give 120, while "abc" and "nan" give 0.
    return end == text.c_str() || !(h == h) ? 0 : h;
}

// Pads to two digits: 7 becomes "07" and 42 stays "42". The value must not be negative, which
// makeTime ensures.
std::string timeDigits(int32_t v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

AbstractSaveButton::Unread AbstractSaveButton::takeUnread() {
    // Hands the tally over and zeroes it in one step, so the next list counts only its own
    // failures.
    return std::exchange(unread(), Unread{});
}

AbstractSaveButton::Head AbstractSaveButton::readSlot(int32_t slot) {
    const rt::Ref<quonda::common::Bytes> bytes =
        quonda::adv::AdvApp::getSave(quonda::adv::AdvApp::slotToId(rt::Dynamic(slot)));
    // The flag follows the bytes, not the parse result: a null state with empty false is how
    // setHeader recognises a corrupt slot.
    return Head{readSaveHead(bytes), !bytes};
}

// Delegating with a ready Head lets the height and the fields come from a single read; reading
// again would also count a bad slot twice.
AbstractSaveButton::AbstractSaveButton(double x, double y, int32_t slot_)
    : AbstractSaveButton(x, y, slot_, readSlot(slot_)) {}

AbstractSaveButton::AbstractSaveButton(double x, double y, int32_t slot_, const Head& head)
    : Button(x, y, SaveList::ROW_WIDTH, saveRowHeight(head.state),
             quonda::data::ModHandler::getButtonUI(rt::String("item")), nullptr, rt::Dynamic()),
      slot(slot_),
      state(head.state),
      empty(head.empty) {}

void AbstractSaveButton::setHeader(const rt::Dynamic& container) {
    auto* target = container.as<quonda::display::DisplayObjectContainer>();
    if (!target) return;
    if (state) {
        // The campaign's preview runs as an event script over the save's head; its display
        // elements are built as window elements into the header.
        const rt::Ref<quonda::eventscript::IXml> preview = firstSavePreview(state);
        if (!preview) return;
        rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
        vars->set(rt::String("state"), rt::Dynamic(state));
        vars->set(rt::String("this"), rt::Dynamic(state));
        vars->set(rt::String("slot"), rt::Dynamic(slot));
        vars->set(rt::String("time"), rt::Dynamic(makeTime(state->saveTime)));
        // The lambda has no captures of its own; it receives the listed values as held, in this
        // order: 0 is the container, 1 the variables. Its call arguments are the element and its
        // path text.
        const rt::Dynamic build = rt::CapturingFunction::make(
            {container, rt::Dynamic(vars)},
            [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                auto element = rt::argOr(a, 0).asRef<platform::Xml>();
                if (!element) return rt::Dynamic(false);
                auto path = rt::make<quonda::eventscript::XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
                const rt::Dynamic made = MyXMLWindow::getElement(rt::Dynamic(path), held[1], rt::Dynamic());
                auto* shown = made.as<quonda::display::DisplayObject>();
                auto* into = held[0].as<quonda::display::DisplayObjectContainer>();
                // An element that yields no display object is passed over, and the remaining
                // elements are still built.
                if (shown && into) into->addChild(shown);
                return rt::Dynamic(false);
            },
            2);
        quonda::eventscript::EventHandler::handleElements(preview->elements(), build, rt::Dynamic(), vars, nullptr);
        return;
    }
    auto text = rt::make<quonda::text::MutableTextDisplayable>(568, false, 1, false);
    text->setColor(0xFFFFFF);
    const rt::Dynamic line = empty ? rt::Dynamic(SaveList::EMPTY_SLOT)
                                   : quonda::common::Lang::getText(rt::String("common"), rt::String("corrupt_slot"));
    if (rt::Ref<quonda::common::mutable_::Mutable> m = line.asRef<quonda::common::mutable_::Mutable>())
        text->setText(m);
    auto holder = rt::make<quonda::display::DisplayObjectContainer>(text.get());
    holder->set_x(32);
    target->addChild(holder.get());
}

rt::String AbstractSaveButton::makeTime(int32_t seconds) {
    // Negative input counts as 0 and gives "00:00:00". For 93784, one day leaves 7384, two hours
    // leave 184 and three minutes leave 4, so the result is "1d 02:03:04". Below one day the day
    // part is left out: 45 gives "00:00:45".
    int64_t rest = seconds < 0 ? 0 : seconds;
    const int64_t days = rest / DAY;
    rest -= days * DAY;
    const int32_t hours = static_cast<int32_t>(rest / HOUR);
    rest -= int64_t{hours} * HOUR;
    const int32_t minutes = static_cast<int32_t>(rest / MINUTE);
    const int32_t secs = static_cast<int32_t>(rest - int64_t{minutes} * MINUTE);
    std::string out = days > 0 ? std::to_string(days) + "d " : std::string();
    out += timeDigits(hours) + ":" + timeDigits(minutes) + ":" + timeDigits(secs);
    return rt::String(out);
}

void AbstractSaveButton::reflect(rt::ClassBuilder<AbstractSaveButton>& c) {
    using B = AbstractSaveButton;
    // Only the three-argument constructor is registered, so a button made by a script reads its
    // slot itself.
    c.name("ui.AbstractSaveButton")
        .parent<quonda::ui::Button>()
        .ctor<double, double, int32_t>()
        .field("slot", &B::slot)
        .field("state", &B::state)
        .field("empty", &B::empty)
        .method("setHeader", &B::setHeader)
        .staticMethod("makeTime", &B::makeTime)
        .staticFieldReadOnly("MINUTE", &AbstractSaveButton::MINUTE)
        .staticFieldReadOnly("HOUR", &AbstractSaveButton::HOUR)
        .staticFieldReadOnly("DAY", &AbstractSaveButton::DAY);
}

}  // namespace ui
