#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::ui {

// A progress-bar skin read from a skin element. For now it keeps the element; the skin is read
// when the widgets are drawn.
class XMLProgressBarFactory : public rt::RefObj {
    RT_CLASS(XMLProgressBarFactory)
public:
    rt::Ref<platform::Xml> xml;

    explicit XMLProgressBarFactory(rt::Ref<platform::Xml> xml);
};

}  // namespace quonda::ui
