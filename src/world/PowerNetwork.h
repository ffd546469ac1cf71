#pragma once

#include "runtime/Class.h"

namespace world {

class Area;

// The cables and power groups of an area; the network itself comes with the game state.
class PowerNetwork : public rt::RefObj {
    RT_CLASS(PowerNetwork)
public:
    rt::Ref<Area> area;

    explicit PowerNetwork(rt::Ref<Area> area = nullptr);

    // Advances the network by one update.
    void advanceFrame(double amount);
};

}  // namespace world
