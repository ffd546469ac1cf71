#pragma once

#include "game/LoadHandler.h"
#include "runtime/ArrayObj.h"

namespace world {
class Player;
}

namespace game {

// The load handler every caller uses. With several screens it opens the join window and
// one character-choice window per joined screen; on the screen that shows the load it
// makes or picks the player at once. It places the players, makes sure each loaded player
// stands in a free place, and finally hands the state and the players' controls to
// onComplete. One handler serves one load; every exit closes its windows first.
class DefaultLoadHandler : public LoadHandler {
    RT_CLASS(DefaultLoadHandler)
public:
    rt::Dynamic onComplete;  // (state, controls)
    rt::Dynamic onGenerate;  // (state), or null
    rt::Dynamic onCancel;    // (), or null
    // The screens that take part, one per local player; null while players still have to join.
    rt::Ref<rt::ArrayObj> containers;
    rt::Dynamic select;             // the join window while it is open
    rt::Ref<rt::ArrayObj> players;  // the character-choice windows

    DefaultLoadHandler(rt::Dynamic onComplete = rt::Dynamic(), rt::Dynamic onCancel = rt::Dynamic(),
                       rt::Ref<rt::ArrayObj> containers = nullptr, rt::Dynamic onGenerate = rt::Dynamic());

    void loadState(const rt::Ref<world::GameState>& state) override;
    void generateState(const rt::Ref<world::GameState>& state) override;
    void setPlayers(const rt::Dynamic& container, const rt::Ref<world::GameState>& state,
                    const rt::Dynamic& next) override;
    void cancelLoad() override;

    // Opens the character-choice window of one screen.
    void setPlayer(const rt::Ref<world::GameState>& state, const rt::Dynamic& next, const rt::Dynamic& screen);
    // Places the local players (a player made during this load goes to the campaign
    // start, a loaded one is moved only when its place is taken), sets the host, calls next.
    void beginGame(const rt::Ref<world::GameState>& state, const rt::Dynamic& next);
    // Puts a newly made player at the campaign start, when the start area is in the state.
    void createPlayer(const rt::Ref<world::GameState>& state, const rt::Ref<world::Player>& player);
    // Closes every window the handler opened.
    void done();

    // Physics shapes that count against a player's place: all but a vehicle's.
    static bool notVehicle(const rt::Dynamic& shape);

    // Makes the character-choice window of one screen (screen, state, onComplete, onCancel,
    // slot index): the game's ui::SelectPlayer, unless a test puts its own window in its place.
    using PlayerWindowMaker = rt::Dynamic (*)(const rt::Dynamic& screen, const rt::Ref<world::GameState>& state,
                                              const rt::Dynamic& onComplete, const rt::Dynamic& onCancel,
                                              int32_t index);
    static PlayerWindowMaker playerWindowMaker;
    static rt::Dynamic makeSelectPlayer(const rt::Dynamic& screen, const rt::Ref<world::GameState>& state,
                                        const rt::Dynamic& onComplete, const rt::Dynamic& onCancel, int32_t index);

private:
    // The campaign's player character definition, or null (the lookup logs a missing id).
    static rt::Dynamic playerDefinition(const rt::Ref<world::GameState>& state);
    void openJoinWindow(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, const rt::Dynamic& next);
};

}  // namespace game
