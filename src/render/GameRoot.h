#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"

namespace render {

// A static of the game root by name: the root sits above the renderer, which reads its
// built-in images and tables without linking to it. Null before the root is registered.
inline rt::Dynamic gameRootStatic(const char* name) {
    const rt::ClassInfo* main = rt::ClassRegistry::find("Main");
    return main ? rt::readMember(main->classValue(), name, false) : rt::Dynamic();
}

// An image the game root loaded, by name, or null.
inline rt::Dynamic gameRootImage(const rt::String& name) {
    auto* images = gameRootStatic("images").as<rt::StringMap>();
    return images ? images->get(name) : rt::Dynamic();
}

}  // namespace render
