#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace rt {
class ArrayObj;
}

namespace script {

// The reflection that scripts receive as "Reflect": member access by name with the names
// of the reflection machinery (those beginning "__") out of reach. Static members only.
class SafeReflect : public rt::RefObj {
    RT_CLASS(SafeReflect)
public:
    SafeReflect() = delete;
    // The name without one leading "__".
    static rt::String escape(const rt::String& name);
    static bool hasField(const rt::Dynamic& o, const rt::String& name);
    // The stored value, property accessors not called; passes through Interp's hook.
    static rt::Dynamic field(const rt::Dynamic& o, const rt::String& name);
    static void setField(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
    static rt::Dynamic getProperty(const rt::Dynamic& o, const rt::String& name);
    static void setProperty(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
    static rt::Ref<rt::ArrayObj> fields(const rt::Dynamic& o);
    static int32_t compare(const rt::Dynamic& a, const rt::Dynamic& b);
};

}  // namespace script
