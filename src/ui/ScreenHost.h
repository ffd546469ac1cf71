#pragma once

#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/String.h"

namespace quonda::common {
class Bytes;
}
namespace world {
class GameState;
}

namespace ui {

// What the screens and windows need of the game root, which sits above them: its icons and
// logo, reading, loading and storing saves, making a player, starting a loaded game, the
// export of a slot and the way back to the title screen (what render and world need of it
// too is in render::RenderHost). The root fills it once its class is registered; until then
// each operation answers null (or false) and does nothing, so the screens run (and are
// tested) without a root.
class ScreenHost {
public:
    ScreenHost() = delete;

    struct Hooks {
        rt::Ref<platform::Image> (*makeIcon)(int32_t width, int32_t height) = nullptr;
        bool (*removeIcon)(const rt::Ref<platform::Image>& image) = nullptr;
        // The root's logo field, read through on every call (null until the image loaded).
        rt::Ref<platform::Image>* logo = nullptr;
        rt::Ref<world::GameState> (*loadState)(const rt::Ref<quonda::common::Bytes>& bytes, bool full) = nullptr;
        rt::Ref<world::GameState> (*readHead)(const rt::Ref<quonda::common::Bytes>& bytes, std::string& failure) =
            nullptr;
        void (*loadSlot)(const rt::Dynamic& container, const rt::String& slot, const rt::Dynamic& onComplete,
                         const rt::Dynamic& onCancel, const rt::Ref<rt::ArrayObj>& containers,
                         const rt::Dynamic& onGenerate) = nullptr;
        void (*createPlayer)(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                             const rt::Dynamic& complete, const rt::Dynamic& cancel) = nullptr;
        void (*setState)(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls) = nullptr;
        rt::String (*exportFile)(int32_t slot) = nullptr;
        bool (*saveGame)(const rt::String& slot) = nullptr;
        void (*titleScreen)() = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }
    // Whether the root has filled the hooks.
    static bool installed();

    // A render target of the size kept among the root's icons, and its release; removeIcon
    // answers whether the image was one of them.
    static rt::Ref<platform::Image> makeIcon(int32_t width, int32_t height);
    static bool removeIcon(const rt::Ref<platform::Image>& image);
    static rt::Ref<platform::Image> logo();
    // The game of a save record (only its head unless full), or null.
    static rt::Ref<world::GameState> loadState(const rt::Ref<quonda::common::Bytes>& bytes, bool full);
    // The head of a save record, or null with why in failure: a list of saves says it once
    // for all its rows rather than once a row.
    static rt::Ref<world::GameState> readHead(const rt::Ref<quonda::common::Bytes>& bytes, std::string& failure);
    // Loads the slot's game, or starts a new one on an empty slot, through the default load
    // handler made of the callbacks: onComplete(state, controls), onCancel(), onGenerate(state).
    // Without a root nothing is loaded and false comes back.
    static bool loadSlot(const rt::Dynamic& container, const rt::String& slot, const rt::Dynamic& onComplete,
                         const rt::Dynamic& onCancel, const rt::Ref<rt::ArrayObj>& containers,
                         const rt::Dynamic& onGenerate);
    static void createPlayer(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                             const rt::Dynamic& complete, const rt::Dynamic& cancel);
    // Fades into the game and starts it.
    static void setState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls);
    static rt::String exportFile(int32_t slot);
    // Stores the running game under the slot; true when it was stored (false without a root).
    static bool saveGame(const rt::String& slot);
    // Leaves the game for the title screen (nothing without a root).
    static void titleScreen();

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace ui
