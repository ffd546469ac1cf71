/*
 * Loads one keyboard layout by its path: the constructor gives Assets::loadKeyboard a callback
 * bound to keyboardLoaded, which hands the result to the inherited complete. Scripts can also call
 * keyboardLoaded by name, and they see the inherited asset as "keyboard".
 */
#include "quonda/common/KeyboardData.h"

#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::common {

KeyboardData::KeyboardData(const rt::String& path) {
    Assets::loadKeyboard(path, rt::bindMethod(this, &KeyboardData::keyboardLoaded));
}

void KeyboardData::keyboardLoaded(const rt::Dynamic& keyboard) {
    complete(keyboard);
}

void KeyboardData::reflect(rt::ClassBuilder<KeyboardData>& c) {
    c.name("com.brellwick.quonda.common.KeyboardData")
        .ctor<rt::String>()
        .field("keyboard", &KeyboardData::asset)
        .field("onComplete", &KeyboardData::onComplete)
        .field("loading", &KeyboardData::loading)
        .method("addComplete", &KeyboardData::addComplete)
        .method("keyboardLoaded", &KeyboardData::keyboardLoaded);
}

}  // namespace quonda::common
