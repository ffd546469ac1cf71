/*
 * Registers the application, console, event script and mod data classes with the runtime in a
 * single call. Besides filling the registry it sets one piece of shared state, the geometry
 * classes that EventHandler holds, from the results of two registrations. The value types are
 * delegated to a function of the eventscript namespace.
 */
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
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EmptyXml.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "quonda/eventscript/Math.h"
#include "quonda/eventscript/StackItem.h"
#include "quonda/eventscript/Std.h"
#include "quonda/eventscript/StringBuf.h"
#include "quonda/eventscript/StringTools.h"
#include "quonda/eventscript/ValueType.h"
#include "quonda/eventscript/XmlDual.h"
#include "quonda/eventscript/XmlDualReverse.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

using app::Application;
using app::TextFocusable;
using console::ConsoleRenderer;
using console::DebugInfo;
using console::DebugInfoText;
using console::DeveloperConsole;
using console::LogItem;
using console::MyTextField;
using data::DataKind;
using data::EntryCopier;
using data::ModHandler;
using data::ModInfo;
using eventscript::EmptyXml;
using eventscript::ENode;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::MapEventHandler;
using eventscript::Math;
using eventscript::StackItem;
using eventscript::Std;
using eventscript::StringBuf;
using eventscript::StringTools;
using eventscript::XmlDual;
using eventscript::XmlDualReverse;
using eventscript::XmlPath;
using eventscript::registerValueTypes;

void registerClasses() {
    // This is app::Application, brought into quonda by the using-declaration above. A header that
    // declares quonda::Application itself cannot be included here as well, because the two names
    // would clash; the same goes for DeveloperConsole and LogItem.
    rt::registerClass<Application>();
    rt::registerClass<app::HttpAsync>();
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
    // These two registrations double as the source of geometryClasses, so removing either also
    // changes what EventHandler holds. Braced lists are evaluated left to right: Rectangle2D is
    // registered first, Point2D second. The assignment takes no lock, so it must be finished
    // before another thread reads the list.
    EventHandler::geometryClasses = {rt::registerClass<display::Rectangle2D>(), rt::registerClass<renderer::Point2D>()};
    rt::registerClass<MapEventHandler>();
    // Math and Std are the eventscript classes of those names, not the C++ library's.
    rt::registerClass<Math>();
    rt::registerClass<Std>();
    registerValueTypes();
    rt::registerClass<StringBuf>();
    rt::registerClass<StringTools>();
    rt::registerClass<ModInfo>();
    rt::registerClass<ModHandler>();
    rt::registerClass<DataKind>();
    rt::registerClass<EntryCopier>();
}

}  // namespace quonda
