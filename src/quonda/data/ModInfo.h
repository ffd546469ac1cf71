#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace quonda::common {
class Settings;
}

namespace quonda::eventscript {
class EventHandler;
class MapEventHandler;
}  // namespace quonda::eventscript

namespace quonda::data {

// The description of one data folder, read from its "mod.xml": the texts the mod list shows,
// the mods it requires or follows, its tags, the element holding its data ("init") and the
// layout of its details panel ("details"). Every data folder is a mod, "data/core" included.
// The player's enable choice lives in the settings store under the folder path, as a Bool.
class ModInfo : public rt::RefObj {
    RT_CLASS(ModInfo)
public:
    rt::String name;
    rt::String description;
    rt::String author;
    rt::String version;
    rt::Ref<platform::Xml> init;
    rt::String path;  // the folder as in the loader's list, no trailing "/"
    bool error = false;
    bool enabled = false;  // the data was loaded in this run
    rt::String website;
    rt::String disableWarning;
    rt::Ref<platform::Xml> details;
    rt::String versionCheck;
    rt::Ref<rt::ArrayObj> requires_;
    rt::Ref<rt::ArrayObj> load_after;
    rt::Ref<rt::ArrayObj> tags;
    rt::Ref<common::Settings> settings;

    // The most bytes a text of the description (name, description, warning, tag, ...) keeps:
    // a longer one is cut, with a line. The mod list lays each out in a row, so a description
    // of megabytes would take gigabytes of glyphs.
    static constexpr size_t MAX_TEXT_BYTES = 8000;

    explicit ModInfo(rt::Ref<common::Settings> settings);

    // Reads path + "/mod.xml" and calls back once with the description, or with null when
    // it cannot be read or has no "init".
    static void load(const rt::Ref<common::Settings>& settings, const rt::String& path, const rt::Dynamic& callback);
    // The text of an element: its first child's value through Lang.escape.
    static rt::String getText(const rt::Ref<platform::Xml>& element);

    void load_(const rt::String& path, const rt::Dynamic& onComplete);
    bool shouldEnable();
    bool isEnabled() const { return enabled; }
    bool setEnabled(bool value);
    // The handler that would load the mod's data; the caller starts it.
    rt::Ref<eventscript::MapEventHandler> enable(const rt::Ref<rt::StringMap>& table, const rt::Dynamic& callback,
                                                 const rt::Ref<rt::StringMap>& variables);
    void completeEnable(const rt::Dynamic& callback, const rt::Dynamic& error);
    // Draws the details panel into the container; returns its height.
    int32_t addInfo(const rt::Dynamic& ignored, const rt::Dynamic& container, int32_t width, int32_t x, int32_t y);

    // The other children of "mod.xml", held back until the loader knows the mod is enabled
    // (so a disabled mod runs no code); run by runDescriptionScripts.
    rt::Ref<rt::ArrayObj> descriptionScripts;
    // Runs the held-back children as event-script nodes with the variable map, then calls
    // done (no arguments).
    void runDescriptionScripts(const rt::Ref<rt::StringMap>& variables, const rt::Dynamic& done);

private:
    // The table of "mod.xml" children that fill the fields.
    rt::Ref<rt::StringMap> descriptionTable();
};

}  // namespace quonda::data
