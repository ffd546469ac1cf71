#pragma once

#include "runtime/Callback.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {
class DisplayObject;
}  // namespace quonda::display

namespace quonda::sound {

class LocationSound;

// A sound definition: one file, or numbered variant files played in turn, declared by a
// "sound" element and played by id. The statics hold the registry and the per-id volume
// table that effects, music tracks and voice lines share.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    // The resolved file path without extension (scripts call it "id"), the number of
    // variants (below 2: the single file) and the variant played last.
    rt::String path;
    int32_t count = 1;
    int32_t last = 1;

    explicit Sound(rt::String path, int32_t count = 1);

    // Id -> Sound (an alias shares its target's object; an entry may be empty), and
    // id -> volume factor; null until the first entry.
    static rt::Dynamic& sound;
    static rt::Dynamic& sound_volume;

    // A "sound" element: registers under its "id" the sound named by "equals", or the one
    // fromXML reads; a repeated id is reported and replaced.
    static void load(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    // "path" (the "id" when absent) resolved against the folder, with "count" variants.
    static rt::Ref<Sound> fromXML(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    // The definition; reports an unknown non-empty id.
    static rt::Dynamic get(const rt::Dynamic& id);
    // The same lookup without the report (a caller that has its own fallback).
    static rt::Dynamic find(const rt::Dynamic& id);
    static bool exists(const rt::Dynamic& id);
    // Drops the registry and the volume table.
    static void reset();
    // The file of the next variant (advancing the definition's counter), or null.
    static rt::Dynamic nextId(const rt::Dynamic& definition);
    // Plays the id's next variant as an effect; callback(channel or null).
    static void play(const rt::Dynamic& id, bool loop = false, double volume = 1.0,
                     const rt::Callback& callback = rt::Callback());
    // A positional sound of the id's next variant at the object, or null.
    static rt::Ref<LocationSound> playLoc(const rt::Dynamic& id, const rt::Ref<display::DisplayObject>& object,
                                          const rt::Ref<renderer::Point2D>& center = nullptr, bool loops = false,
                                          double scale = 1.0, bool destroyOnRemoval = true);

    // A "volume" element: value / 100 under its name, when both are given.
    static void loadVolume(const rt::Ref<platform::Xml>& element);
    // Stores the factor as it is.
    static void setVolume(const rt::String& id, double volume);
    // 1.0 when the id is null or has no factor.
    static double getVolume(const rt::Dynamic& id);
};

}  // namespace quonda::sound
