/*
 * Keeps a stack of quest cards within a given height. The running total height drives everything:
 * addQuest and removeQuest change it, fit then trades cards against the waiting vector until the
 * stack suits the room, and updateQuestPos sends the cards to their places. A card pushed out
 * survives as its recipe, data and height, from which restore builds a new one. Height counts 8
 * pixels for a card's gap besides its own height, so it must change whenever a card enters or
 * leaves.
 */
#include "ui/QuestList.h"

#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Scratch.h"
#include "runtime/Tracer.h"
#include "script/Locals.h"

namespace ui {

int32_t QuestList::PAD = 8;

QuestList::QuestList() : LerpSprite(nullptr) {}

rt::Ref<QuestItem> QuestList::addQuest(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::IXml>& xml,
                                       const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                       const rt::Dynamic& data) {
    // The item must be in the array and in height before fit runs, because fit measures the whole
    // stack and spares the last entry, which is this one.
    auto item = rt::make<QuestItem>(container, xml, vars, locals, data);
    item->set_alpha(0);
    item->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1.0), 15);
    quests->items.emplace_back(item);
    // Starts one card width to the left; the position tween in updateQuestPos then brings it to x
    // 0.
    item->set_x(item->get_x() - item->width);
    height += item->height + 8;
    fit();
    updateQuestPos(item);
    addChildAt(item.get(), 0);
    return item;
}

void QuestList::updateQuestPos(const rt::Ref<QuestItem>& item) {
    // Walks from the lowest card upwards. With an old card of 40 and a new one of 30, height is 48
    // + 38 = 86, so y starts at 94: the old card goes to 54, the new one to 16. Only a freshly
    // added item is passed in, to start at that top place without gliding down to it.
    double y = height - 8;
    if (item) item->set_y(16);
    y += 16;
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(quests->items)) {
        auto* q = v.as<QuestItem>();
        if (!q) continue;
        y -= q->height;
        q->lerp(rt::make<quonda::lerp::keyframe::PositionKeyframe>(0.0, y), 15);
        y -= 8;
    }
}

void QuestList::removeQuest(const rt::Ref<QuestItem>& item) {
    if (!item) return;
    auto& list = quests->items;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Matches by identity. A quest without a card is not found here; dropWaiting handles
        // those.
        if (it->as<QuestItem>() != item.get()) continue;
        list.erase(it);
        item->showRemove();
        // Must follow the erase and precede fit, which may use the freed height to bring waiting
        // quests back.
        height -= item->height + 8;
        fit();
        updateQuestPos(nullptr);
        return;
    }
}

void QuestList::setRoom(double room_) {
    // A room that is no number is no bound.
    room = room_ == room_ ? room_ : std::numeric_limits<double>::infinity();
    if (fit()) updateQuestPos(nullptr);
}

bool QuestList::fits(double cardHeight) const {
    // The oldest card ends PAD below the list's height, the newest starting 16 down.
    return height + cardHeight + PAD + PAD <= room;
}

bool QuestList::fit() {
    bool changed = false;
    // The lowest card ends at height + PAD. With room 100 and cards of 40 and 30, that is 94 and
    // both stay; a third of 20 makes it 122, so the 40 goes and 74 is left.
    while (rt::scratch(quests).items.size() > 1 && height + PAD > room) {
        auto& list = rt::scratch(quests).items;
        const rt::Ref<QuestItem> oldest(list.front().as<QuestItem>());
        list.erase(list.begin());
        if (!oldest) continue;  // a script's own entry: no card to keep
        height -= oldest->height + PAD;
        // The height is kept so that fits can judge the quest without building its card. Cards
        // leave oldest first, so the back of the vector is the newest waiting quest and the first
        // to return.
        waiting.push_back({oldest->recipe(), oldest->data, oldest->height});
        // At once: thousands of quests given in one go must not leave thousands fading.
        oldest->remove();
        changed = true;
    }
    // Each restored card may run its "onInit", which may add or take quests: the waiting
    // list is read afresh every time, and it shrinks by one each turn.
    while (!waiting.empty() && fits(waiting.back().height)) {
        restore();
        changed = true;
    }
    return changed;
}

void QuestList::restore() {
    Waiting w = std::move(waiting.back());
    waiting.pop_back();
    auto item = rt::make<QuestItem>(w.recipe.container, w.recipe.xml, w.recipe.vars, w.recipe.locals, w.data);
    auto& list = rt::scratch(quests).items;
    // The front of the array is the oldest place, and whatever waits is older than the cards
    // present.
    list.insert(list.begin(), rt::Dynamic(item));
    height += item->height + PAD;
    // Straight in its place below the others, where they left room, and fading in there.
    item->set_y(height + PAD - item->height);
    item->set_alpha(0);
    item->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1.0), 15);
    addChild(item.get());
}

bool QuestList::dropWaiting(const rt::Dynamic& data) {
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        // Compares object identity; a waiting entry whose data is no object is passed over.
        if (!it->data.isObject() || it->data.asObject() != data.asObject()) continue;
        waiting.erase(it);
        return true;
    }
    return false;
}

void QuestList::clear() {
    // Loops over a copy, so changes to the array while cards are removed cannot upset the
    // iteration.
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(quests->items))
        if (auto* q = v.as<QuestItem>()) q->remove();
    quests->items.clear();
    waiting.clear();
    height = 0;
}

void QuestList::traverse(rt::Tracer& t) {
    // The waiting entries sit in a plain vector, so their references are handed to the tracer one
    // by one; a new reference in Waiting or Recipe needs its line here.
    for (const Waiting& w : waiting) {
        t(w.recipe.container);
        t(w.recipe.xml);
        t(w.recipe.vars);
        t(w.recipe.locals);
        t(w.data);
    }
    LerpSprite::traverse(t);
}

void QuestList::clearReferences() {
    waiting.clear();
    LerpSprite::clearReferences();
}

void QuestList::reflect(rt::ClassBuilder<QuestList>& c) {
    using Q = QuestList;
    c.name("ui.QuestList")
        .parent<quonda::lerp::LerpSprite>()
        .ctor<>()
        .field("quests", &Q::quests)
        .field("height", &Q::height)
        .method("addQuest", &Q::addQuest)
        .method("removeQuest", &Q::removeQuest)
        .method("clear", &Q::clear)
        .method("updateQuestPos", &Q::updateQuestPos)
        .staticFieldReadOnly("PAD", &Q::PAD);
}

}  // namespace ui
