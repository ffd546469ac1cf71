#pragma once

#include "world/BaseInfo.h"

namespace world {

// The definition of a quest (kind "quest"). Only its registration is built so far.
class QuestInfo : public BaseInfo {
    RT_CLASS(QuestInfo)
public:
    explicit QuestInfo(const rt::Ref<quonda::IXml>& xml);
};

}  // namespace world
