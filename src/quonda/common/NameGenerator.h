#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace quonda::common {

// Hands out names drawn at random from named lists without repeating one until the whole
// list has been used. The declared lists come from the game data; each id drawn from has a
// working copy holding the names not yet handed out in the current cycle. Main thread only.
class NameGenerator : public rt::RefObj {
    RT_CLASS(NameGenerator)
public:
    static rt::Ref<rt::StringMap>& orig_names;  // id -> declared list
    static rt::Ref<rt::StringMap>& names;       // id -> working list of the current cycle

    // A name of the list (mapped through the current language's name mappings), or null
    // when the list is missing or empty.
    static rt::Dynamic getName(const rt::String& id);
    static void removeName(const rt::String& id, const rt::String& name);
    // Appends the trimmed lines of text to the declared list.
    static void loadNames(const rt::String& id, const rt::String& text);
    static void union_(const rt::String& id1, const rt::String& id2);
    static void intersection(const rt::String& id1, const rt::String& id2);
    static bool hasName(const rt::Dynamic& list, const rt::String& name);

private:
    NameGenerator() = default;
};

}  // namespace quonda::common
