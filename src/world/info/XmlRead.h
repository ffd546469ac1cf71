#pragma once

#include <cstdint>
#include <vector>

#include "platform/Xml.h"
#include "quonda/eventscript/IXml.h"

namespace world {

// Attribute and child reading shared by the definition classes: flags compare with the
// exact text, integers read 0 when absent or malformed, floats read 0 when absent and NaN
// when present but no number.
class XmlRead {
public:
    XmlRead() = delete;

    // The values an iterator (hasNext/next) yields, in order.
    static std::vector<rt::Dynamic> drain(const rt::Dynamic& iterator);
    static std::vector<rt::Ref<platform::Xml>> children(quonda::eventscript::IXml& view, const char* name);
    static std::vector<rt::Ref<platform::Xml>> children(const platform::Xml& element, const char* name);
    static std::vector<rt::Ref<quonda::eventscript::IXml>> childViews(quonda::eventscript::IXml& view,
                                                                      const char* name);
    // Whether the definition (null: none) has at least one child element of that name.
    static bool hasElement(const rt::Ref<quonda::eventscript::IXml>& view, const char* name);

    static rt::String attr(const platform::Xml& element, const char* name);
    static bool is(quonda::eventscript::IXml& view, const char* name, const char* text);
    static bool is(const platform::Xml& element, const char* name, const char* text);
    static int32_t intAttr(quonda::eventscript::IXml& view, const char* name);
    static int32_t intAttr(const platform::Xml& element, const char* name);
    // fallback when the attribute is absent.
    static double floatAttr(quonda::eventscript::IXml& view, const char* name, double fallback = 0);
    static double floatAttr(const platform::Xml& element, const char* name, double fallback = 0);
};

}  // namespace world
