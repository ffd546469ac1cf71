#pragma once

#include "quonda/lerp/LerpSprite.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"

namespace quonda {
class IXml;
}
namespace script {
class Locals;
}

namespace ui {

class QuestItem;

// The HUD's stack of quest cards, newest at the top: a new card slides in from the left
// and fades in while the others glide to their places; an ended card flashes and slides
// out before it goes.
class QuestList : public quonda::lerp::LerpSprite {
    RT_CLASS(QuestList)
public:
    static int32_t PAD;

    rt::Ref<rt::ArrayObj> quests = rt::make<rt::ArrayObj>();  // of QuestItem, oldest first
    double height = 0;

    QuestList();

    rt::Ref<QuestItem> addQuest(const rt::Dynamic& container, const rt::Ref<quonda::IXml>& xml,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                const rt::Dynamic& data);
    void removeQuest(const rt::Ref<QuestItem>& item);
    void clear();
    void updateQuestPos(const rt::Ref<QuestItem>& item);
};

}  // namespace ui
