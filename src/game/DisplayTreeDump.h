#pragma once

#include <string>

namespace quonda::display {
class DisplayObject;
}

namespace game {

// What a screenshot shows, as boxes in window pixels, for the checks of a scripted run: one
// line a thing, in drawing order.
//   screen W H
//   window L T R B opaque|clear   a window's panel (a window, a menu's plate)
//   button L T R B N              a button of window N (counted from 0; -1 for none)
//   text L T R B N TEXT           a text drawn by window N's part of the tree
//   key L T R B N ACTION KEY      the glyph of the key bound to ACTION in window N: a
//                                 keyboard key by its layout name (KEY_J), another by its
//                                 kind and code (MouseKey 0), "none" when nothing is bound
//   logo L T R B                  the title's logo
// Hidden and fully transparent parts are left out.
class DisplayTreeDump {
public:
    DisplayTreeDump() = delete;

    static std::string describe(quonda::display::DisplayObject* root, int width, int height);
    // describe of the running application's root, written to path; false when it cannot be.
    static bool write(const std::string& path);
};

}  // namespace game
