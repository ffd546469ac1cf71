#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "platform/Image.h"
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

// A loaded image of the game root's table by the name an area definition or the frame
// gives, or null. The first time the table lacks a name asked for, one warning names it:
// the frame still draws, only without it (water flat and see-through without its waves).
inline platform::Image* frameImage(const rt::Dynamic& name) {
    if (!name.isString()) return nullptr;
    auto* images = gameRootStatic("images").as<rt::StringMap>();
    if (!images) return nullptr;  // no game root: nothing was meant to be loaded
    auto* image = images->get(name.asString()).as<platform::Image>();
    if (image && image->get_width() > 0) return image;
    static std::set<std::string> warned;
    if (warned.insert(name.asString().str()).second)
        std::printf("WARNING: image '%s' is not loaded; the frame is drawn without it\n", name.asString().str().c_str());
    return nullptr;
}

}  // namespace render
