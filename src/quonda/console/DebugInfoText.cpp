/*
 * Rebuilds a block of debug text on each enterFrame event while the object is on the stage. The
 * constructor ties init and destroy to the stage events; init refreshes once and registers update
 * with the application, and destroy takes that registration away. update joins the figures and
 * watch values into one string, stores it in the mutable that the drawable shows, then measures
 * the result to fit the background.
 */
#include "quonda/console/DebugInfoText.h"

#include <cmath>
#include <string>

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::console {

using app::Application;
using eventscript::EventHandler;

double (*DebugInfoText::memoryInUse)() = &DeveloperConsole::totalMemory;

DebugInfoText::DebugInfoText(const rt::Ref<rt::ArrayObj>& watch_, const rt::Ref<DeveloperConsole>& console_,
                             const rt::Ref<display::RectangleDisplayable>& bg_) {
    text = rt::make<common::mutable_::Mutable>();
    auto shown = rt::make<text::MutableTextDisplayable>(4096, true);
    shown->setSize(rt::wrapMul(DeveloperConsole::TXT_HT, 2));
    shown->setColor(DeveloperConsole::WHITE);
    // The font slot is filled by DeveloperConsole::begin; if it holds no Mutable, no font is set
    // here.
    if (auto font = DeveloperConsole::font().asRef<common::mutable_::Mutable>()) shown->setFont(font);
    shown->setText(text);
    set_displayable(shown.get());
    set_x(10);
    set_y(10);
    watch = watch_;
    console = console_;
    bg = bg_;
    addEventListener(event::Event::addedToStageType(), rt::bindMethod(this, &DebugInfoText::init));
    addEventListener(event::Event::removedFromStageType(), rt::bindMethod(this, &DebugInfoText::destroy));
}

void DebugInfoText::init(event::Event*) {
    update(nullptr);
    // Removes an earlier registration first, so that reaching the stage twice in a row does not
    // leave two. This relies on bindMethod results for the same object and method being taken as
    // the same listener.
    destroy(nullptr);
    rt::checkNotNull(Application::getInstance().get())
        ->addEventListener(event::Event::enterFrameType(), rt::bindMethod(this, &DebugInfoText::update));
}

void DebugInfoText::destroy(event::Event*) {
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(event::Event::enterFrameType(), rt::bindMethod(this, &DebugInfoText::update));
}

void DebugInfoText::update(event::Event*) {
    // Watch expressions run script, which may take the overlay down and release it; this reference
    // keeps the object alive until the refresh ends.
    rt::Ref<DebugInfoText> keep(this);
    const double now = Application::time();
    std::vector<rt::Dynamic>& stamps = rt::checkNotNull(times.get())->items;
    // Added before the trimming, which cannot drop it, so the rate shown is at least 1. With now
    // at 12.5, stamps below 11.5 go and one at exactly 11.5 stays.
    stamps.emplace_back(now);
    // Dropped from the front in one go: a long stall costs one pass, not one per stamp.
    size_t old = 0;
    while (old < stamps.size() && rt::toNumber(stamps[old]) < now - 1) ++old;
    stamps.erase(stamps.begin(), stamps.begin() + static_cast<std::ptrdiff_t>(old));
    // Megabytes in hundredths, rounded to the nearest: 5,500,000 bytes are about 5.2452 MB, which
    // gives 525 here and "5.25" in the text.
    const double mem = std::floor(memoryInUse() / 1024 / 1024 * 100 + 0.5);
    std::string s =
        "FPS: " + std::to_string(stamps.size()) + "\nMEM: " + rt::toText(rt::Dynamic(mem / 100)).str() + " MB";
    if (watch) {
        // A copy: an expression may change the list.
        const std::vector<rt::Dynamic> expressions = watch->items;
        // Fetched at each refresh because the console replaces its variables after a data reload.
        const rt::Ref<rt::StringMap> vars = console ? console->vars : nullptr;
        for (const rt::Dynamic& w : expressions) {
            const rt::String expression = rt::toText(w);
            rt::Dynamic value;
            try {
                value = EventHandler::evalOrThrow(expression, vars, nullptr);
            } catch (const rt::ScriptException& e) {
                // The thrown value is shown in place of the result, so one failing expression does
                // not hide the others or stop the refresh.
                value = e.value();
            }
            s += "\n" + expression.str() + ": " + DeveloperConsole::utfsafe(DeveloperConsole::string(value)).str();
        }
    }
    rt::checkNotNull(text.get())->set(rt::Dynamic(rt::String(s)));
    // The text drawable follows its value only from its first draw on; the refresh that
    // runs as the panel comes onto the stage precedes that draw, so the value is laid out
    // here to measure this frame's text rather than the last one shown.
    if (auto* shown = dynamic_cast<text::MutableTextDisplayable*>(displayable.object())) shown->handleEvent(nullptr);
    const rt::Ref<display::Rectangle2D> bounds = displayable ? displayable->getBounds() : nullptr;
    const auto h = static_cast<int32_t>(std::ceil(bounds ? rt::toNumber(bounds->height) : 0.0));
    // The rectangle is replaced only when the height changes. A height of 54 gives one from 8 to
    // 66, which leaves 2 above and below a text that starts at 10.
    if (h != _height) {
        _height = h;
        if (bg) bg->setRectangle(rt::make<display::Rectangle2D>(8, 8, 256, h + 4).get());
    }
}

void DebugInfoText::reflect(rt::ClassBuilder<DebugInfoText>& c) {
    using T = DebugInfoText;
    c.name("com.brellwick.quonda._DeveloperConsole.DebugInfoText")
        .parent<display::DisplayObject>()
        .field("times", &T::times)
        .field("watch", &T::watch)
        .field("console", &T::console)
        .field("_height", &T::_height)
        .field("bg", &T::bg)
        .field("text", &T::text)
        .method("init", &T::init)
        .method("destroy", &T::destroy)
        .method("update", &T::update);
}

}  // namespace quonda::console
