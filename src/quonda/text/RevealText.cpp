/*
 * Lays out formatted text as separate lines and uncovers them from left to right, one line after
 * another. setText has the format place the characters, while a LineCharacterPlacer appends a Line
 * to the shared lines array for each line; the characters are then dealt out to their lines, which
 * all start in the hidden container. advanceReveal moves a line from hidden to revealing to
 * revealed and widens _mask over the one being revealed. Pause marks gathered by startCustomTag
 * during layout hold that widening back. An observable can supply the text, and is listened to
 * while the object is on stage.
 */
#include "quonda/text/RevealText.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Data.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/Settings.h"
#include "quonda/common/SortedArray.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/event/Event.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;
using common::leadingFloat;
using common::mutable_::Mutable;
using display::DisplayObjectContainer;
using display::Rectangle2D;

namespace {

// The bounds fields are dynamic, so one may hold something other than a number. NaN fails ordered
// comparisons, which makes getLength skip such a line.
double lineNum(const rt::Dynamic& v) {
    return v.isNumber() ? v.asNumber() : std::nan("");
}

rt::Ref<rt::MapObj> lineChildMap(rt::MapObj* parent, const rt::Dynamic& key) {
    rt::Ref<rt::MapObj> m = parent->mapGet(key).asRef<rt::MapObj>();
    if (!m) {
        // The levels below the font are keyed by integers, colour and then shake, hence an IntMap.
        m = rt::make<rt::IntMap>();
        parent->mapSet(key, rt::Dynamic(m));
    }
    return m;
}

// A line of the lines array, checked: scripts reach the array.
Line* lineOf(const rt::Dynamic& v) {
    auto* l = v.as<Line>();
    if (!l) {
        // Null and a wrong type raise different errors: checkNotNull reports the first,
        // invalidCast the second.
        if (v.isNull()) rt::checkNotNull(l);
        rt::invalidCast();
    }
    return l;
}

}  // namespace

// ---- Line -------------------------------------------------------------------------------------

Line::Line(double bottom) : disp(rt::make<FormattedTextDisplayable>()), bottom(bottom) {
    // disp draws the plain glyphs; objects made by addCharacter become children of the line
    // instead.
    set_displayable(disp.get());
}

// Has to run before the characters are added: it replaces map and removes the children, so
// anything added earlier would be lost.
void Line::start() {
    map = rt::make<rt::ObjectMap>();
    rt::checkNotNull(disp.get())->prepare(map);
    removeAll(0);
}

void Line::addCharacter(const rt::Ref<CharacterPos>& pos, const rt::Ref<Font>& font, int32_t colour, int32_t shake) {
    Character* g = rt::checkNotNull(rt::checkNotNull(pos.get())->character.get());
    // A character with userData is drawn by the display object its function makes, so it never
    // enters the glyph map. The bounds grow by the glyph's own width and height, whatever size the
    // object has.
    if (!g->userData.isNull()) {
        const rt::Dynamic made = rt::call(g->userData, {});
        rt::Ref<display::DisplayObject> obj = made.asRef<display::DisplayObject>();
        if (!obj) {
            if (made.isNull()) rt::checkNotNull(static_cast<display::DisplayObject*>(nullptr));
            rt::invalidCast();
        }
        obj->set_x(pos->get_x());
        obj->set_y(pos->get_y());
        addChild(obj.get());
        FormattedTextDisplayable::merge(getBounds().get(), pos->get_x(), pos->get_y(), g->getWidth(), g->getHeight());
        return;
    }
    if (!map) map = rt::make<rt::ObjectMap>();
    // Glyphs are grouped by font, then colour, then shake. Two glyphs of one font and colour with
    // shakes 0 and 2 end up in two arrays under the same colour.
    rt::Ref<rt::MapObj> shakes = lineChildMap(lineChildMap(map.get(), rt::Dynamic(font)).get(), rt::Dynamic(colour));
    rt::Ref<rt::ArrayObj> run = shakes->mapGet(rt::Dynamic(shake)).asRef<rt::ArrayObj>();
    if (!run) {
        run = rt::makeArray();
        shakes->mapSet(rt::Dynamic(shake), rt::Dynamic(run));
    }
    run->items.emplace_back(pos);
}

// Hands the grouped glyphs to disp and lets go of them. A line that got none, or was never
// started, passes an empty map.
void Line::finish() {
    if (!map) map = rt::make<rt::ObjectMap>();
    rt::checkNotNull(disp.get())->finish(map, nullptr);
    map = nullptr;
}

// Returns the rectangle that disp holds, not a copy; addCharacter relies on this when it merges
// into the result.
rt::Ref<Rectangle2D> Line::getBounds() {
    return rt::checkNotNull(rt::checkNotNull(disp.get())->bounds.get());
}

void Line::reflect(rt::ClassBuilder<Line>& c) {
    c.name("com.brellwick.quonda.text.Line")
        .parent<DisplayObjectContainer>()
        .ctor<double>()
        .field("map", &Line::map)
        .field("disp", &Line::disp)
        .field("bottom", &Line::bottom)
        .method("start", &Line::start)
        .method("addCharacter", &Line::addCharacter)
        .method("finish", &Line::finish)
        .method("getBounds", &Line::getBounds);
}

// ---- LineCharacterPlacer ------------------------------------------------------------------------

LineCharacterPlacer::LineCharacterPlacer(const rt::Ref<rt::ArrayObj>& lines, double width, int32_t alignment,
                                         bool wordWrap, double linePadding)
    : WrapCharacterPlacer(width, alignment, wordWrap, linePadding, true), lines(lines) {}

// Lines already on display are taken off their parent before the array is emptied, or they would
// stay visible with nothing in lines referring to them.
void LineCharacterPlacer::reset() {
    if (lines) {
        for (const rt::Dynamic& v : lines->items)
            if (auto* l = v.as<Line>(); l && l->parent) l->remove();
        lines->items.clear();
    }
    WrapCharacterPlacer::reset();
}

void LineCharacterPlacer::newLine(const rt::Ref<Font>& font, double scale) {
    WrapCharacterPlacer::newLine(font, scale);
    // The base call comes first, so the Line gets the value ty has after that step as its bottom.
    if (lines) lines->items.emplace_back(rt::make<Line>(ty));
}

void LineCharacterPlacer::advanceLine() {
    WrapCharacterPlacer::advanceLine();
    if (lines) lines->items.emplace_back(rt::make<Line>(ty));
}

void LineCharacterPlacer::reflect(rt::ClassBuilder<LineCharacterPlacer>& c) {
    // The defaults cover alignment, wordWrap and linePadding; the array and the width must be
    // given.
    c.name("com.brellwick.quonda.text.LineCharacterPlacer")
        .parent<WrapCharacterPlacer>()
        .ctor<rt::Ref<rt::ArrayObj>, double, int32_t, bool, double>(
            {rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0)})
        .field("lines", &LineCharacterPlacer::lines);
}

// ---- Pause --------------------------------------------------------------------------------------

Pause::Pause(double x, const rt::String& value) : x(x) {
    if (value.isNull()) {
        length = DEFAULT_LENGTH * 60.0;
    } else {
        bool ok = false;
        const double v = leadingFloat(value.view(), &ok);
        length = (ok ? v : std::nan("")) * 60.0;
    }
}

void Pause::reflect(rt::ClassBuilder<Pause>& c) {
    c.name("com.brellwick.quonda.text.Pause")
        .ctor<double, rt::String>()
        .field("x", &Pause::x)
        .field("length", &Pause::length)
        .method("getSortValue", &Pause::getSortValue)
        .constant("DEFAULT_LENGTH", rt::Dynamic(DEFAULT_LENGTH));
}

// ---- RevealText ---------------------------------------------------------------------------------

RevealText::RevealText(NoText, const rt::Dynamic& controls, double width, bool multiline, int32_t alignment,
                       bool wordWrap, double linePadding)
    : lines(rt::makeArray()), controls(controls) {
    // Passes this object as the format's handler. lines is already set in the initializer list, so
    // createPlacer can share it from here on.
    format = rt::make<TextFormat>(rt::Dynamic(this), width, multiline, alignment, wordWrap, linePadding);
    _mask = rt::make<display::DisplayObject>();
    // The order of these four children matters, since container and get find them by index:
    // revealed, revealing, hidden and last the mask.
    addChild(rt::make<DisplayObjectContainer>().get());
    // The window is 1 by 1 and scaled by _mask, so the mask's scaleX and scaleY are the uncovered
    // width and height.
    addChild(rt::make<display::ScissorSprite>(1, 1, _mask.get()).get());
    auto hidden = rt::make<DisplayObjectContainer>();
    hidden->set_visible(false);
    addChild(hidden.get());
    addChild(_mask.get());
    addEventListener(rt::String("addedToStage"), rt::bindMethod(this, &RevealText::init));
    addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &RevealText::destroy));
}

RevealText::RevealText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text,
                       int32_t alignment, bool wordWrap, double linePadding)
    : RevealText(NoText{}, controls, width, multiline, alignment, wordWrap, linePadding) {
    if (!text.isNull()) setText(text);
}

DisplayObjectContainer* RevealText::container(int32_t index) {
    // Scripts reach the children; one that is gone or replaced is an error, not a crash.
    if (index >= numChildren()) rt::checkNotNull(static_cast<DisplayObjectContainer*>(nullptr));
    auto* c = dynamic_cast<DisplayObjectContainer*>(getChildAt(index).get());
    if (!c) rt::invalidCast();
    return c;
}

rt::Dynamic RevealText::updater() {
    return rt::bindMethod(this, &RevealText::update);
}

void RevealText::setText(const rt::String& text) {
    // Setting the same text again returns early and leaves a running reveal where it is.
    if (text == txt) return;
    txt = text;
    // Emptied in place, not replaced, because the placer holds a reference to this same array.
    rt::checkNotNull(lines.get())->items.clear();
    rt::checkNotNull(format.get());
    // Must be dropped before format->setText, which calls back into startCustomTag and fills it
    // for the new text.
    pause = nullptr;
    bounds = nullptr;
    // Covers the three line containers and stops short of the mask at index 3.
    for (int32_t i = 0; i < 3; ++i) container(i)->removeAll(0);
    auto out = rt::make<rt::ObjectMap>();
    format->setText(text.isNull() ? rt::String("") : text, out);
    if (lines->items.empty() && out->size() > 0) {
        // A single-line layout closes no lines: the whole text is one line.
        double bottom = 0;
        for (const rt::Dynamic& colors : out->mapValues())
            for (const rt::Dynamic& shakes : colors.as<rt::MapObj>()->mapValues())
                for (const rt::Dynamic& run : shakes.as<rt::MapObj>()->mapValues())
                    for (const rt::Dynamic& p : run.as<rt::ArrayObj>()->items) {
                        auto* pos = p.as<CharacterPos>();
                        // The lowest glyph edge counts: y 10, height 16 and scale 2 give 42.
                        bottom = std::max(bottom, pos->get_y() + pos->character->getHeight() * pos->scale);
                    }
        lines->items.emplace_back(rt::make<Line>(bottom));
    }
    for (const rt::Dynamic& l : lines->items) lineOf(l)->start();
    // Cleared once more, in case textBounds was called during layout and cached a rectangle before
    // the lines had their glyphs.
    bounds = nullptr;
    for (const rt::Dynamic& f : out->mapKeys()) {
        auto* colors = out->mapGet(f).as<rt::MapObj>();
        for (const rt::Dynamic& c : colors->mapKeys()) {
            auto* shakes = colors->mapGet(c).as<rt::MapObj>();
            for (const rt::Dynamic& k : shakes->mapKeys())
                for (const rt::Dynamic& p : shakes->mapGet(k).as<rt::ArrayObj>()->items)
                    renderCharacter(p.asRef<CharacterPos>(), f.asRef<Font>(), rt::toInt(c), rt::toInt(k));
        }
    }
    for (const rt::Dynamic& l : lines->items) {
        auto* line = lineOf(l);
        line->finish();
        // Added from first to last, so taking child 0 in advanceReveal yields the lines in reading
        // order.
        container(HIDDEN)->addChild(line);
    }
}

void RevealText::renderCharacter(const rt::Ref<CharacterPos>& pos, const rt::Ref<Font>& font, int32_t colour,
                                 int32_t shake) {
    const int32_t n = static_cast<int32_t>(rt::checkNotNull(lines.get())->items.size());
    if (n == 0) return;
    // Keeps a stray line number inside the array: with three lines, 5 becomes 2 and -1 becomes 0.
    const int32_t index = std::clamp(rt::checkNotNull(pos.get())->line, 0, n - 1);
    lineOf(lines->items[index])->addCharacter(pos, font, colour, shake);
}

void RevealText::setMutable(const rt::Ref<Mutable>& m) {
    if (mutable_) mutable_->removeEventListener(Mutable::UPDATED, updater());
    mutable_ = m;
    if (!m) return;
    const rt::String s = MutableTextDisplayable::stringOf(m->get());
    // A null value leaves the present text alone here, whereas update passes null on and so
    // empties the text.
    if (!s.isNull()) setText(s);
    // Off stage no listener is attached; init does it when the object is added.
    if (stage) m->addEventListener(Mutable::UPDATED, updater());
}

void RevealText::init(event::Event* e) {
    // Takes off a listener that setMutable may already have attached, so that one change does not
    // run update twice. The update below then picks up changes made while off stage.
    destroy(e);
    if (mutable_) {
        mutable_->addEventListener(Mutable::UPDATED, updater());
        update(e);
    }
}

void RevealText::destroy(event::Event*) {
    if (mutable_) mutable_->removeEventListener(Mutable::UPDATED, updater());
}

void RevealText::update(event::Event*) {
    if (mutable_) setText(MutableTextDisplayable::stringOf(mutable_->get()));
}

double RevealText::advanceReveal(double amount) {
    DisplayObjectContainer* revealed = container(REVEALED);
    DisplayObjectContainer* revealing = container(REVEALING);
    DisplayObjectContainer* hidden = container(HIDDEN);
    rt::checkNotNull(_mask.get());
    while (amount > 0) {
        if (revealing->numChildren() == 0) {
            if (hidden->numChildren() == 0) {
                const rt::Dynamic f = onComplete;
                // Cleared before the call, so the callback runs once even if it calls
                // advanceReveal again, and it may set a new onComplete without losing it.
                onComplete = rt::Dynamic();
                if (!f.isNull()) rt::call(f, {});
                return amount;
            }
            // The reference keeps the line alive while it belongs to neither container.
            rt::Ref<display::DisplayObject> next = hidden->removeChildAt(0);
            revealing->addChild(next.get());
            auto* nextLine = dynamic_cast<Line*>(next.get());
            if (!nextLine) rt::invalidCast();
            Rectangle2D* b = rt::checkNotNull(nextLine->getBounds().get());
            _mask->set_x(lineNum(b->x));
            // Leaves a margin of 1 above and below: a line at y 20 with height 16 gets a mask from
            // 19 to 37.
            _mask->set_y(lineNum(b->y) - 1);
            _mask->set_scaleX(0);
            _mask->set_scaleY(lineNum(b->height) + 2);
        }
        auto* line = dynamic_cast<Line*>(revealing->getChildAt(0).get());
        if (!line) rt::invalidCast();
        double target = amount + _mask->get_scaleX();
        if (pause) {
            // The count of revealed lines is the index of the current one, and matches the key
            // that startCustomTag stored.
            auto* list = pause->get(revealed->numChildren()).as<common::SortedArray>();
            if (list && list->array && !list->array->items.empty()) {
                const int32_t last = static_cast<int32_t>(list->array->items.size()) - 1;
                const int32_t i = std::min(
                    last, common::SortedArray::lower_bound(list->array.get(), _mask->get_scaleX(), list->getSortValue));
                // The mask stops at the mark while the overshoot uses up its length. At width 10
                // with amount 8, a mark at 12 of length 60 drops to 54 and the mask stays at 12.
                // If length 4 meets an overshoot of 8, the surplus 4 carries the mask to 16. The
                // length is reduced in place, so a spent mark no longer holds.
                if (auto* m = list->array->items[std::max(i, 0)].as<Pause>(); m && m->length > 0 && target > m->x) {
                    m->length -= target - m->x;
                    target = m->x;
                    if (m->length < 0) target -= m->length;
                }
            }
        }
        const double w = lineNum(line->getBounds()->width);
        // Strictly less: a line that is exactly filled stays in revealing until the next call with
        // a positive amount.
        if (w < target) {
            // Charges just the width still covered; a line whose width is not above zero costs
            // nothing.
            amount -= std::max(0.0, w - _mask->get_scaleX());
            rt::Ref<display::DisplayObject> done = revealing->removeChildAt(0);
            revealed->addChild(done.get());
            if (amount > 0) continue;
            return 0;
        }
        _mask->set_scaleX(target);
        return 0;
    }
    return 0;
}

// Also true before any text is set, as both containers are empty then.
bool RevealText::isComplete() {
    return container(REVEALING)->numChildren() == 0 && container(HIDDEN)->numChildren() == 0;
}

// A state outside 0 to 3 gives null, while a child that is not a container raises a cast error.
rt::Ref<DisplayObjectContainer> RevealText::get(int32_t state) {
    if (state < 0 || state > 3) return nullptr;
    auto* c = dynamic_cast<DisplayObjectContainer*>(getChildAt(state).get());
    if (!c) rt::invalidCast();
    return rt::Ref<DisplayObjectContainer>(c);
}

// Joins the bounds of all lines, hidden ones included, and caches the result until setText drops
// it. Callers receive the cached rectangle itself.
rt::Ref<Rectangle2D> RevealText::textBounds() {
    if (!bounds) {
        bounds = rt::make<Rectangle2D>();
        FormattedTextDisplayable::setEmpty(bounds.get());
        for (const rt::Dynamic& l : rt::checkNotNull(lines.get())->items) {
            Rectangle2D* b = rt::checkNotNull(lineOf(l)->getBounds().get());
            FormattedTextDisplayable::merge(bounds.get(), lineNum(b->x), lineNum(b->y), lineNum(b->width),
                                            lineNum(b->height));
        }
    }
    return bounds;
}

// The amount needed to uncover the whole text without its pauses: widths 30 and 50 give 80.
double RevealText::getLength() {
    double sum = 0;
    for (const rt::Dynamic& l : rt::checkNotNull(lines.get())->items) {
        const double w = lineNum(rt::checkNotNull(lineOf(l)->getBounds().get())->width);
        if (w > 0) sum += w;
    }
    return sum;
}

double RevealText::getHeight() {
    // The bottom of the last line, measured from the top of the text, so it can differ from the
    // height of textBounds.
    return rt::checkNotNull(lines.get())->items.empty() ? 0 : lineOf(lines->items.back())->bottom;
}

rt::Ref<CharacterPlacer> RevealText::createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                                  double linePadding) {
    // Only the multi-line placer fills lines. The plain one adds none, which setText makes up for
    // with a single Line; wordWrap and linePadding have no effect there.
    if (multiline) return rt::make<LineCharacterPlacer>(lines, width, alignment, wordWrap, linePadding);
    return rt::make<CharacterPlacer>(width, alignment);
}

bool RevealText::startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>&,
                                const rt::Dynamic&) {
    if (tag.view() != "pause") return false;
    CharacterPlacer* p = rt::checkNotNull(format->placer.get());
    rt::Ref<Font> f = format->default_font ? format->default_font->get().asRef<Font>() : nullptr;
    // Rounds the current height to a line index: with a line height of 16, y 39 gives 2 and y 41
    // gives 3.
    const double q = p->getCurrentY() / p->getLineHeight(f, 1);
    const double k = std::floor(q + 0.5);
    // A font without a line height gives no usable line index: the mark goes on line 0.
    const int32_t key = k >= 0 && k <= 2147483647.0 ? static_cast<int32_t>(k) : 0;
    if (!pause) pause = rt::make<rt::IntMap>();
    rt::Ref<common::SortedArray> list = pause->get(key).asRef<common::SortedArray>();
    if (!list) {
        // Built on first use and shared by the lists of all lines; a call without arguments is
        // treated as one with null.
        static const rt::Dynamic byX = rt::makeFunction(
            [](rt::Args a) {
                return rt::Dynamic(common::SortedArray::sortableValue(a.empty() ? rt::Dynamic() : a[0]));
            },
            1);
        list = rt::make<common::SortedArray>(byX);
        pause->set(key, rt::Dynamic(list));
    }
    list->insert(rt::Dynamic(rt::make<Pause>(p->tx, parameter)));
    return true;
}

double RevealText::getTextSpeed() {
    // Stays at 4 when there are no settings, no such entry or an entry that is not a float.
    double s = 4;
    if (rt::Ref<common::Settings> settings = common::Settings::game) {
        rt::Ref<common::Data> d = settings->get(rt::String("text_speed"));
        if (d && d->isFloat()) s = rt::toNumber(d->getFloat());
    }
    // The setting 0.125 stands for showing text practically at once. It has an exact binary form,
    // so comparing with == is reliable.
    return s == 0.125 ? 999999.0 : s;
}

void RevealText::reflect(rt::ClassBuilder<RevealText>& c) {
    using R = RevealText;
    // Alignment, wordWrap and linePadding have defaults; scripts must pass the first four
    // arguments, text included, though it may be null.
    c.name("com.brellwick.quonda.text.RevealText")
        .parent<DisplayObjectContainer>()
        .ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool, double>(
            {rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0)})
        .field("lines", &R::lines)
        .field("bounds", &R::bounds)
        .field("_mask", &R::_mask)
        .functionField("onComplete", &R::onComplete)
        .field("pause", &R::pause)
        .field("format", &R::format)
        .field("controls", &R::controls)
        .field("__txt", &R::txt)
        .field("mutable", &R::mutable_)
        .method("setText", &R::setText)
        .method("setMutable", &R::setMutable)
        .method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("update", &R::update)
        .method("advanceReveal", &R::advanceReveal)
        .method("isComplete", &R::isComplete)
        .method("get", &R::get)
        .method("textBounds", &R::textBounds)
        .method("getLength", &R::getLength)
        .method("getHeight", &R::getHeight)
        .method("renderCharacter", &R::renderCharacter)
        .method("createPlacer", &R::createPlacer)
        .method("startCustomTag", &R::startCustomTag)
        .method("endCustomTag", &R::endCustomTag)
        .method("getControls", &R::getControls)
        .constant("REVEALED", rt::Dynamic(REVEALED))
        .constant("REVEALING", rt::Dynamic(REVEALING))
        .constant("HIDDEN", rt::Dynamic(HIDDEN))
        .staticMethod("getTextSpeed", &R::getTextSpeed);
}

}  // namespace quonda::text
