#pragma once

#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace rt {
class ClassInfo;
}

namespace quonda::eventscript {
class IXml;
}

namespace quonda::data {

// What the data loader needs of the sound room, which sits above it: reading the "volume",
// "sound" and "music" elements into the sound room's registries, the music lookup that a
// "music" element's "extends" goes through, emptying the registries for a reload, and the
// music class, whose lookup scripts are given. The sound room fills it when its classes
// register; until then nothing is read or emptied and the lookups answer null, as when the
// sound classes were not there.
class SoundDefinitions {
public:
    SoundDefinitions() = delete;

    struct Hooks {
        // Empties the sound, volume and music registries.
        void (*reset)() = nullptr;
        void (*loadVolume)(const rt::Ref<platform::Xml>& element) = nullptr;
        void (*loadSound)(const rt::Ref<platform::Xml>& element, const rt::String& folder) = nullptr;
        // The music definition of an id, or null.
        rt::Dynamic (*getMusic)(const rt::Dynamic& id) = nullptr;
        void (*loadMusic)(const rt::Ref<eventscript::IXml>& view) = nullptr;
        const rt::ClassInfo* (*musicClass)() = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }
    static bool installed();

    static void reset();
    static void loadVolume(const rt::Ref<platform::Xml>& element);
    static void loadSound(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    static rt::Dynamic getMusic(const rt::Dynamic& id);
    static void loadMusic(const rt::Ref<eventscript::IXml>& view);
    // The music class, or null.
    static const rt::ClassInfo* musicClass();

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::data
