#pragma once

#include "platform/Image.h"
#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/StringMap.h"

namespace render {

class DeferredRenderer;
class MainShader;

// What the renderer and the world need of the game root, which sits above both: its tables
// (images, models, the shared shader set) and the operations that make what is drawn (what
// the world alone asks of it is in world::WorldHost). The root fills them
// once its class is registered; until then every table reads as null and every operation
// answers null and does nothing, so the layers below run (and are tested) without a root.
class RenderHost {
public:
    RenderHost() = delete;

    struct Hooks {
        // The root's own fields, which scripts may reassign: read through on every call.
        rt::Ref<rt::StringMap>* images = nullptr;  // image id -> image
        rt::Ref<rt::StringMap>* models = nullptr;  // model id -> textured object
        rt::Ref<MainShader>* shaders = nullptr;
        rt::Ref<DeferredRenderer>* deferred = nullptr;  // the frame targets every view shares
        // One of the built-in 1 x 1 images ("black", "white", "no_normal"...), or null.
        rt::Ref<platform::Image> (*builtinImage)(const rt::String& name) = nullptr;
        // The game update of what belongs to no single area (animated models, handlers).
        void (*update)(const rt::Dynamic& event) = nullptr;
        rt::Dynamic (*getPrimitive)(const rt::String& name) = nullptr;
        rt::Dynamic (*makeTexturedObject)(const rt::Dynamic& model, const rt::Ref<platform::Image>& color,
                                          const rt::Ref<platform::Image>& normal,
                                          const rt::Ref<platform::Image>& emission, bool mipmap) = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }
    // Whether the root has filled the hooks.
    static bool installed();

    static rt::StringMap* images();
    static rt::StringMap* models();
    // The shared shader set, made and kept in the root the first time it is asked for; a
    // fresh one each time without a root.
    static rt::Ref<MainShader> sharedShaders();
    // The root's shader set and frame targets as they are now (null until made, and
    // without a root); a view made with null ones makes its own.
    static rt::Ref<MainShader> shaders();
    static rt::Ref<DeferredRenderer> deferred();
    static rt::Ref<platform::Image> builtinImage(const rt::String& name);
    static void update();
    static rt::Dynamic getPrimitive(const rt::String& name);
    static rt::Dynamic makeTexturedObject(const rt::Dynamic& model, const rt::Ref<platform::Image>& color,
                                          const rt::Ref<platform::Image>& normal,
                                          const rt::Ref<platform::Image>& emission, bool mipmap);

    // A loaded image of the images table by the name an area definition or the frame gives,
    // or null. The first time the table lacks a name asked for, one warning names it: the
    // frame still draws, only without it (water flat and see-through without its waves).
    static platform::Image* frameImage(const rt::Dynamic& name);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace render
