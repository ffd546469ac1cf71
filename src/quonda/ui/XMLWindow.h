#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class StringMap;
}

namespace script {
class Locals;
}

namespace quonda::ui {

// Windows built from XML layouts. For now the rectangle reader that window skins use.
class XMLWindow : public rt::RefObj {
    RT_CLASS(XMLWindow)
public:
    // With "eval", the value of that script; otherwise "x", "y", "width" and "height", each a
    // script (absent: 0, 0, 9999, 9999), times the scale.
    static rt::Dynamic makeRect(const rt::Ref<platform::Xml>& element, int32_t scale,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);

private:
    XMLWindow() = default;
};

}  // namespace quonda::ui
