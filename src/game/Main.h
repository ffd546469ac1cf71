#pragma once

#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "quonda/IXml.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace render {
class DeferredRenderer;
class MainShader;
}  // namespace render

namespace game {

// The game's root. So far the part the data layer needs: the built-in images, the image,
// model and icon tables, image and model loading, the game's data element kinds and their
// reset before a reload. Class members only; main thread.
class Main : public rt::RefObj {
    RT_CLASS(Main)
public:
    // Set by every failed definition lookup (its storage is world::GameFlags::error).
    static bool& error;
    // The running game (a world::GameState, or null) and the game screens, in screen order.
    // Held here until the game root is an application object of its own (MainScreens.cpp).
    static rt::Dynamic& state;
    static rt::Ref<rt::ArrayObj>& game_screens;
    // The game screen that shows the player: its `object` is the player, or, while a game
    // runs, the player sits at the screen's `playerIndex` in the game's local players.
    static rt::Dynamic getScreenForPlayer(const rt::Dynamic& player);
    // Lets the world's classes find a player's screen through getScreenForPlayer.
    static void installScreenLookup();
    // Set by the command-line option "-notex": no texture file is loaded.
    static bool NO_TEX;
    static rt::Ref<rt::StringMap>& images;      // image id -> image
    static rt::Ref<rt::StringMap>& models;      // model id -> textured object
    static rt::Ref<rt::StringMap>& model_xmls;  // model id -> merged view of its element
    static rt::Ref<rt::ArrayObj>& icons;        // icon images made at run time
    // The one set of frame targets and the one game shader set of the run, made by the
    // first screen that shows an area and shared by every view.
    static rt::Ref<render::DeferredRenderer>& deferred;
    static rt::Ref<render::MainShader>& shaders;
    static rt::Ref<platform::Image>& black;
    static rt::Ref<platform::Image>& white;
    static rt::Ref<platform::Image>& no_normal;
    static rt::Ref<platform::Image>& transparent;
    static rt::Ref<platform::Image>& no_specular;
    static rt::Ref<platform::Image>& glass;
    // The built-in meshes by name; null until the first getPrimitive call.
    static rt::Ref<rt::StringMap>& PRIMITIVES;

    // Makes the six built-in 1x1 images and the tables (what the constructor does first).
    static void makeImages();
    // Puts the built-in images into images under their names.
    static void resetImages();
    // Installs addActionEntries and resetEntries as the data loader's hooks.
    static void installDataHooks();

    // callback(image or null): a built-in name at once; nothing while NO_TEX; otherwise
    // the resolved file through the image cache.
    static void loadImage(const rt::String& base, const rt::String& name, const rt::Dynamic& callback);
    // callback(mesh): the model file named by "path", or the built-in primitive named by
    // "primitive".
    static void getObjectRenderable(const rt::Ref<quonda::IXml>& xml, const rt::Dynamic& callback);
    // Empties every registry the game's element kinds fill, before the data loads again.
    static void resetEntries();
    // Enters the game's element kinds into the loader's table.
    static void addActionEntries(const rt::Ref<rt::StringMap>& map);

    // The built-in mesh of a name ("quad", "cube", "sphere"...), or null. Until the ground
    // renderer's shapes exist, each is a mesh with its bounds and nothing to draw.
    static rt::Dynamic getPrimitive(const rt::String& name);

    // The built-in image of a name, or null.
    static rt::Ref<platform::Image> builtinImage(const rt::String& name);

    // One console line from the game's element kinds.
    static void say(const std::string& text, const char* method, int32_t line);

private:
    Main() = default;
    // Handlers of the image, texture, model and setSpecular elements.
    static void imageKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void textureKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void modelKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
    static void setSpecularKind(const rt::Ref<platform::Xml>& element, const rt::String& base);
};

}  // namespace game
