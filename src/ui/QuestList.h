#pragma once

#include <limits>
#include <vector>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"
#include "ui/QuestItem.h"

namespace quonda::eventscript {
class IXml;
}

namespace script {
class Locals;
}

namespace ui {

// The HUD's stack of quest cards, newest at the top: a new card slides in from the left
// and fades in while the others glide to their places; an ended card flashes and slides
// out before it goes. Only the cards that fit in the room the HUD gives are kept: older
// quests wait without a card (a hero may hold thousands) and get theirs back, oldest
// last, as the cards above them leave.
class QuestList : public quonda::lerp::LerpSprite {
    RT_CLASS(QuestList)
public:
    static int32_t PAD;

    rt::Ref<rt::ArrayObj> quests = rt::make<rt::ArrayObj>();  // of QuestItem, oldest first
    double height = 0;

    QuestList();

    rt::Ref<QuestItem> addQuest(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::IXml>& xml,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                const rt::Dynamic& data);
    void removeQuest(const rt::Ref<QuestItem>& item);
    void clear();
    void updateQuestPos(const rt::Ref<QuestItem>& item);

    // How far down the cards may reach, in the list's own pixels; the newest card stays
    // even when it alone is taller.
    void setRoom(double room);
    double getRoom() const { return room; }
    // Takes the quest that data stands for out of those waiting for room; false when it
    // is not among them.
    bool dropWaiting(const rt::Dynamic& data);
    size_t waitingCount() const { return waiting.size(); }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    struct Waiting {
        QuestItem::Recipe recipe;
        rt::Dynamic data;
        double height = 0;
    };

    // Lets the oldest cards go while they reach past the room, then makes the waiting
    // quests' cards again while they fit; true when a card came or went.
    bool fit();
    bool fits(double cardHeight) const;
    void restore();

    double room = std::numeric_limits<double>::infinity();
    std::vector<Waiting> waiting;  // oldest first, all older than every card
};

}  // namespace ui
