#pragma once

#include <cstdint>

#include "world/info/ObjectInfo.h"

namespace world {

// The definition of a character: an object definition plus hunger, oxygen and whether a
// player controls it.
class CharacterInfo : public ObjectInfo {
    RT_CLASS(CharacterInfo)
public:
    int32_t hunger = 0;
    double hungerPerSecond = 0;
    bool isPlayer = false;
    int32_t oxygen = 0;
    int32_t oxygen_damage = 10;

    explicit CharacterInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    rt::Dynamic create(const rt::Dynamic& state, bool init = true) override;
};

}  // namespace world
