#include "ui/QuestList.h"

#include "quonda/events/IXml.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "script/Locals.h"
#include "ui/QuestItem.h"

namespace ui {

int32_t QuestList::PAD = 8;

QuestList::QuestList() : LerpSprite(nullptr) {}

rt::Ref<QuestItem> QuestList::addQuest(const rt::Dynamic& container, const rt::Ref<quonda::IXml>& xml,
                                       const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                       const rt::Dynamic& data) {
    auto item = rt::make<QuestItem>(container, xml, vars, locals, data);
    item->set_alpha(0);
    item->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1.0), 15);
    quests->items.emplace_back(item);
    item->set_x(item->get_x() - item->width);
    height += item->height + 8;
    updateQuestPos(item);
    addChildAt(item.get(), 0);
    return item;
}

void QuestList::updateQuestPos(const rt::Ref<QuestItem>& item) {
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
        if (it->as<QuestItem>() != item.get()) continue;
        list.erase(it);
        item->showRemove();
        height -= item->height + 8;
        updateQuestPos(nullptr);
        return;
    }
}

void QuestList::clear() {
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(quests->items))
        if (auto* q = v.as<QuestItem>()) q->remove();
    quests->items.clear();
    height = 0;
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
