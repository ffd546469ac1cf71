#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class StringMap;
}

namespace quonda::data {

// The "data" element kind of one element-kind table: each "data" element declares a type
// whose elements, from then on, become data entries of that type. The kind adds the new
// kind to the very table that runs it, so it holds that table; the table holds it back
// through its bound method, a cycle the collector walks through the reflected field.
class DataKind : public rt::RefObj {
    RT_CLASS(DataKind)
public:
    rt::Ref<rt::StringMap> table;

    explicit DataKind(rt::Ref<rt::StringMap> table);

    // Declares the element's "type" unless the table already has a kind of that name.
    void declare(const rt::Ref<platform::Xml>& element, const rt::String& path);
};

}  // namespace quonda::data
