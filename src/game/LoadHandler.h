#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {
class GameState;
}

namespace game {

// The decisions of loading a slot or starting a new game, left to the caller: which
// players take part, what happens when generation begins, what to do with the finished
// game state and what to do on a cancel. The base answers every call with the
// "must override" error; DefaultLoadHandler is the one every caller uses.
class LoadHandler : public rt::RefObj {
    RT_CLASS(LoadHandler)
public:
    // The end of the load: the finished state goes to the owner.
    virtual void loadState(const rt::Ref<world::GameState>& state);
    // Generation of the state's start area begins.
    virtual void generateState(const rt::Ref<world::GameState>& state);
    // Makes sure the state's local players exist and are placed, then calls next().
    virtual void setPlayers(const rt::Dynamic& container, const rt::Ref<world::GameState>& state,
                            const rt::Dynamic& next);
    virtual void cancelLoad();
};

}  // namespace game
