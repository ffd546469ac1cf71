#pragma once

#include "world/info/BaseInfo.h"

namespace world {

// The definition of a campaign (kind "campaign"): the character new players are made from,
// the start area and position, and the time of day the game clock starts at. Its element
// also holds the campaign's events and timers, which the game state runs.
class Campaign : public BaseInfo {
    RT_CLASS(Campaign)
public:
    double start_time = 0;
    rt::String player;
    rt::String area;
    double x = 0;
    double y = 0;
    double z = 0;

    explicit Campaign(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    // The registered campaign of that id; a non-empty id that is missing is reported.
    static rt::Ref<Campaign> get(const rt::String& id);
};

}  // namespace world
