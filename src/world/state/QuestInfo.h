#pragma once

#include "runtime/ArrayObj.h"
#include "world/info/BaseInfo.h"

namespace world {

class Quest;

// The definition of a quest (kind "quest"): its requirements, the achievement it grants,
// whether all players share it, and the scripts a running quest takes from its element.
class QuestInfo : public BaseInfo {
    RT_CLASS(QuestInfo)
public:
    // One record (id, xml, count) per "requires" child, in document order.
    rt::Ref<rt::ArrayObj> requirements;
    rt::String achievement;
    bool global = false;

    explicit QuestInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    // A running quest of this definition for an object, after its "initQuest" scripts ran;
    // nobody holds it yet.
    rt::Ref<Quest> create(const rt::Dynamic& object);
    // The registered quest of that id; a non-empty id that is missing is reported.
    static rt::Ref<QuestInfo> get(const rt::String& id);
};

}  // namespace world
