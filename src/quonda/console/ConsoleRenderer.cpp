/*
 * Turns a LogItem into a container with one text sprite per line and tells a list how much room
 * the row takes. create and getHeight both count TXT_HT per line, so the spacing of the sprites
 * and the height of the row must be changed together.
 */
#include "quonda/console/ConsoleRenderer.h"

#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/LogItem.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::console {

rt::Dynamic ConsoleRenderer::create(const rt::Dynamic& item, double x, double y) {
    const auto* entry = item.as<LogItem>();
    // Stricter than getHeight, which measures an item of another kind as one line.
    if (!entry) rt::invalidCast();
    auto row = rt::make<display::DisplayObjectContainer>();
    // An entry without a line array still gives a row, only an empty one.
    if (!entry->lines) return rt::Dynamic(row);
    const std::vector<rt::Dynamic>& lines = entry->lines->items;
    for (size_t i = 0; i < lines.size(); ++i) {
        const rt::Dynamic line =
            DeveloperConsole::makeTextSprite(rt::toText(lines[i]), i == 0 ? entry->color : entry->secondColor);
        auto* o = rt::checkNotNull(line.as<display::DisplayObject>());
        // The position goes on the sprites and not on the row: the third line sits at y plus twice
        // TXT_HT.
        o->set_x(x);
        o->set_y(y + static_cast<double>(i) * DeveloperConsole::TXT_HT);
        row->addChild(o);
    }
    return rt::Dynamic(row);
}

void ConsoleRenderer::update(const rt::Dynamic&, const rt::Dynamic&) {}

double ConsoleRenderer::getWidth() {
    return WIDTH;
}

double ConsoleRenderer::getHeight(const rt::Dynamic& item) {
    const auto* entry = item.as<LogItem>();
    const int32_t lines = entry ? entry->getLineCount() : 1;
    return static_cast<double>(lines) * DeveloperConsole::TXT_HT;
}

void ConsoleRenderer::reflect(rt::ClassBuilder<ConsoleRenderer>& c) {
    c.name("com.brellwick.quonda._DeveloperConsole.ConsoleRenderer")
        .ctor<>()
        .method("create", &ConsoleRenderer::create)
        .method("update", &ConsoleRenderer::update)
        .method("getWidth", &ConsoleRenderer::getWidth)
        .method("getHeight", &ConsoleRenderer::getHeight);
}

}  // namespace quonda::console
