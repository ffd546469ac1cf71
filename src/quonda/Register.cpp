#include "quonda/Register.h"

#include "quonda/app/Application.h"
#include "quonda/app/HttpAsync.h"
#include "quonda/app/TextFocusable.h"
#include "quonda/console/ConsoleRenderer.h"
#include "quonda/console/DebugInfo.h"
#include "quonda/console/DebugInfoText.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/LogItem.h"
#include "quonda/console/MyTextField.h"
#include "quonda/data/DataKind.h"
#include "quonda/data/EntryCopier.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/events/ENode.h"
#include "quonda/events/EmptyXml.h"
#include "quonda/events/EventHandler.h"
#include "quonda/events/IXml.h"
#include "quonda/events/MapEventHandler.h"
#include "quonda/events/Math.h"
#include "quonda/events/StackItem.h"
#include "quonda/events/Std.h"
#include "quonda/events/XmlDual.h"
#include "quonda/events/XmlDualReverse.h"
#include "quonda/events/XmlPath.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

void registerClasses() {
    rt::registerClass<Application>();
    rt::registerClass<common::HttpAsync>();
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
