/*
 * Registers the XML window with its elements and dialogues, then gives XMLWindow its standard
 * function for creating tile displays.
 */
#include "quonda/ui/RegisterXmlWindows.h"

#include "quonda/ui/CountWindow.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/OptionSelect.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/ui/XmlButton.h"
#include "quonda/ui/XmlItemRenderer.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::ui {

void registerXmlWindows() {
    rt::registerClass<XMLWindow>();
    rt::registerClass<FakeList>();
    rt::registerClass<XmlItemRenderer>();
    rt::registerClass<XmlButton>();
    rt::registerClass<CountWindow>();
    rt::registerClass<OptionSelect>();
    // Filled only while empty, so a function set earlier, by a script for instance, survives a
    // repeated registration. It is a function value and not a direct call, which lets it be
    // replaced at run time.
    if (XMLWindow::createTileDisplay.isNull())
        XMLWindow::createTileDisplay = rt::makeFunction(
            [](rt::Args a) {
                return XMLWindow::default_createTileDisplay(rt::argOr(a, 0), rt::argOr(a, 1), rt::argOr(a, 2));
            },
            3);
}

}  // namespace quonda::ui
