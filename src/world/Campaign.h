#pragma once

#include "world/BaseInfo.h"

namespace world {

// The definition of a campaign (kind "campaign"). Only its registration is built so far.
class Campaign : public BaseInfo {
    RT_CLASS(Campaign)
public:
    explicit Campaign(const rt::Ref<quonda::IXml>& xml);
};

}  // namespace world
