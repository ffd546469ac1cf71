#include "quonda/ui/XMLWindow.h"

#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"

namespace quonda::ui {

namespace {

double rectPart(const rt::Ref<platform::Xml>& element, const char* name, double absent,
                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    if (!element->exists(rt::String(name))) return absent;
    return EventHandler::evalFloat(element, rt::String(name), vars, locals);
}

}  // namespace

rt::Dynamic XMLWindow::makeRect(const rt::Ref<platform::Xml>& element, int32_t scale,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    rt::checkNotNull(element.get());
    if (element->exists(rt::String("eval"))) return EventHandler::_execute(element, rt::String("eval"), vars, locals);
    const double s = scale;
    return rt::Dynamic(rt::make<display::Rectangle2D>(
        rectPart(element, "x", 0, vars, locals) * s, rectPart(element, "y", 0, vars, locals) * s,
        rectPart(element, "width", 9999, vars, locals) * s, rectPart(element, "height", 9999, vars, locals) * s));
}

void XMLWindow::reflect(rt::ClassBuilder<XMLWindow>& c) {
    c.name("com.brellwick.quonda.ui.XMLWindow").noCtor().staticMethod("makeRect", &XMLWindow::makeRect);
}

}  // namespace quonda::ui
