#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace physics {
class RigidBody;
}
namespace quonda::controls {
class IControls;
}
namespace quonda::renderer {
class Basis;
class Point;
}  // namespace quonda::renderer

namespace world {

class Area;
class BaseObjectInfo;
class Object;
class ObjectInfo;

// Drives a local player's character each game frame: how deep it stands in water, the
// height its fall is measured from, the loose items within its reach, whether it may fly,
// the damage of a fall that ended, the ladder it holds on to, and its walk, jump and flight
// from the player's controls. The player's HUD keeps the state between frames (scripts see
// it as the HUD's fields), hands in what its screen knows, and calls the steps in order.
class PlayerController {
public:
    // Falls below this height deal no damage.
    static constexpr double MIN_FALL_DAMAGE = 4;

    // What the HUD keeps from frame to frame; its script-visible fields of these names.
    struct State {
        double z_ground = 0;
        double last_z = 0;
        bool allowClimb = true;
        double moveFrames = 0;
        rt::Dynamic flight_sfx;
    };

    // What the player's screen hands in for one frame.
    struct View {
        // The HUD, handed to the character's hooks.
        rt::Dynamic owner;
        // The screen the character's events run on.
        rt::Dynamic screen;
        quonda::controls::IControls* controls = nullptr;
        // The camera's rotation, whose axes turn the walk; null walks along the world's.
        quonda::renderer::Basis* camera = nullptr;
        // The movement vector handed to the adjustment hook, reused every frame; read when
        // the walk starts, since a script may put another point there meanwhile.
        rt::Ref<quonda::renderer::Point>* move = nullptr;
        // Whether the screen shows a character: only then does input count.
        bool hasCharacter = false;
    };

    explicit PlayerController(State& state);
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // The state of a character just taken over: the fall measured from where it stands.
    void takeOver(const Object& object);

    // The steps of one frame, in their order. begin holds what the frame reads and is false
    // (nothing more to do) without a body or an area; end lets it go again, and so does
    // the end of the frame's Scope, whichever way the frame ends.
    bool begin(const rt::Ref<Object>& object, const View& view, double dt);
    void readFeet();
    void stepWater();
    void stepFallHeight();
    void collectItemsInReach(const rt::Dynamic& itemFilter);
    void stepGroundAndFlight();
    void stepLadders();
    // Whether a window owns the player's input or the game has lost the focus.
    bool inputBlocked() const;
    // The controls, or the character's movement hook, move it; a flight sound stops with the
    // flight. Returns the head bob's height when the character moved, else NaN.
    double stepMovement(bool blocked);
    void end();
    struct Scope {
        explicit Scope(PlayerController& c) : c(c) {}
        ~Scope() { c.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        PlayerController& c;
    };

    // Whether the cell offers a ladder on the side of the flag to the character beside it in
    // direction (dx, dy).
    bool isLadder(const Object& object, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t flag) const;
    // Whether a loose item may be picked up by the character: not while its body ignores the
    // character's.
    static bool canCollect(const Object* object, const rt::Dynamic& particle);
    // Stops the flight sound, if one plays.
    void stopFlightSound();

    // A function in the character's script variables, or null.
    static rt::Dynamic hook(const Object* object, const char* name);
    // Runs an event of the character's definition when it declares one.
    static void runObjectEvent(const rt::Dynamic& screen, const rt::Ref<Object>& object, const char* name,
                               const char* local, const rt::Dynamic& value, const rt::Dynamic& onComplete);

private:
    struct Frame;

    double moveByControls(Frame& f);
    void jumpOrFly(Frame& f);
    void holdToLadder(Frame& f, double force);
    double ladderClimb(Frame& f, double& mx, double& my);
    double walk(Frame& f, double mx, double my, double climb);
    void startFallDamage(Frame& f, int32_t damage);

    State& state_;
    // What one frame reads once and carries from step to step, made once and reused.
    std::unique_ptr<Frame> frame_;
};

}  // namespace world
