#include "quonda/Register.h"

#include "quonda/Application.h"
#include "quonda/ENode.h"
#include "quonda/ConsoleRenderer.h"
#include "quonda/DataKind.h"
#include "quonda/DebugInfo.h"
#include "quonda/DebugInfoText.h"
#include "quonda/DeveloperConsole.h"
#include "quonda/EmptyXml.h"
#include "quonda/EntryCopier.h"
#include "quonda/EventHandler.h"
#include "quonda/IXml.h"
#include "quonda/LogItem.h"
#include "quonda/MapEventHandler.h"
#include "quonda/Math.h"
#include "quonda/ModHandler.h"
#include "quonda/ModInfo.h"
#include "quonda/MyTextField.h"
#include "quonda/StackItem.h"
#include "quonda/Std.h"
#include "quonda/TextFocusable.h"
#include "quonda/XmlDual.h"
#include "quonda/XmlDualReverse.h"
#include "quonda/XmlPath.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

void registerClasses() {
    rt::registerClass<Application>();
    rt::registerClass<TextFocusable>();
    rt::registerClass<LogItem>();
    rt::registerClass<DeveloperConsole>();
    rt::registerClass<ConsoleRenderer>();
    rt::registerClass<MyTextField>();
    rt::registerClass<DebugInfo>();
    rt::registerClass<DebugInfoText>();
    rt::registerClass<IXml>();
    rt::registerClass<XmlPath>();
    rt::registerClass<XmlDual>();
    rt::registerClass<XmlDualReverse>();
    rt::registerClass<EmptyXml>();
    rt::registerClass<ENode>();
    rt::registerClass<StackItem>();
    rt::registerClass<EventHandler>();
    rt::registerClass<MapEventHandler>();
    rt::registerClass<Math>();
    rt::registerClass<Std>();
    rt::registerClass<ModInfo>();
    rt::registerClass<ModHandler>();
    rt::registerClass<DataKind>();
    rt::registerClass<EntryCopier>();
}

}  // namespace quonda
