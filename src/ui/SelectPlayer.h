#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/MapObj.h"

namespace platform {
class Image;
}
namespace quonda::renderer {
class Color;
}
namespace script {
class Locals;
}
namespace world {
class GameState;
class Player;
}  // namespace world

namespace ui {

// The character choice of one joined player, in the middle of that player's panel: left and
// right browse the game's characters that no other local player holds, then this player's
// own new character, then none; the choice is shown as a rendered portrait, with whatever
// the campaign's "selectPlayer" elements build around it. Confirming with every local slot
// filled begins the game; cancel asks whether to abandon the set-up.
class SelectPlayer : public quonda::ui::ClickableWindow {
    RT_CLASS(SelectPlayer)
public:
    static constexpr int32_t ICON_WIDTH = 192;
    static constexpr int32_t ICON_HEIGHT = 256;

    // The player's slot in the game's local players.
    int32_t index = 0;
    rt::Ref<world::GameState> state;
    rt::Dynamic onComplete;    // function (), run when every slot has a character and one confirms
    rt::Dynamic onCancelFunc;  // function (), run when the player confirms cancelling
    // The preview model of the portrait, alone in its list.
    rt::Ref<rt::ArrayObj> models;
    rt::Ref<platform::Image> icon;
    rt::Ref<platform::Image> texture;
    rt::Ref<rt::StringMap> vars;
    double dist = 1.3;
    double offZ = 0;
    double angle = -0.4;
    rt::Ref<quonda::renderer::Color> light;
    rt::Ref<quonda::renderer::Color> ambient;
    // The character made for this player, or null.
    rt::Dynamic newPlayer;
    rt::Ref<script::Locals> locals;
    rt::Dynamic warningPopup;

    SelectPlayer(rt::Ref<quonda::ui::Container> container, rt::Ref<world::GameState> state, rt::Dynamic onComplete,
                 rt::Dynamic onCancelFunc, int32_t index);

    rt::Dynamic eval(const rt::String& script);
    rt::Dynamic parseString(const rt::String& text);
    void setLocal(const rt::String& name, const rt::Dynamic& value);
    // Makes the character (or null) this slot's and rebuilds the window around it.
    void setPlayer(const rt::Dynamic& player);
    void setNewPlayer(const rt::Dynamic& player);
    // Left and right browse the characters; the focus never moves on direction input.
    bool onMove(int32_t dx, int32_t dy);

    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    bool inBounds(double, double) override { return true; }
    bool canSelect(quonda::ui::Clickable*) override { return true; }
    void onEmptySelect() override;
    void onCancel() override;
    // The campaign's elements reach the window as "this".
    bool isAccessible() override { return true; }

private:
    // The game was asked to begin: a second confirm before it has must not start it again.
    bool completed_ = false;

    // The slot's character, or null while the list does not reach the slot.
    rt::Dynamic current() const;
    // Asks the game root for a new character for this slot.
    void makePlayer();
    void renderPortrait(world::Player& player);
    void buildElements();
    // The element hook of the "selectPlayer" scripts.
    bool addElement(const rt::Dynamic& element, const rt::Dynamic& path);
    void releaseImages();
};

}  // namespace ui
