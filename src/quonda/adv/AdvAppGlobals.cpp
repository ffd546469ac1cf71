// AdvApp: the global names the application base gives every script, and the small
// class-level helpers behind them.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/Xml.h"
#include "platform/graphics4/Device.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/EReg.h"
#include "quonda/adv/NumberReader.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/BoolMutable.h"
#include "quonda/common/mutable/Concat.h"
#include "quonda/common/mutable/Concat2.h"
#include "quonda/common/mutable/FloatToIntMutable.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/common/mutable/ToStringMutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/StringTools.h"
#include "quonda/eventscript/ValueType.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/LinkButton.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableOptionValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/ui/MutableValue.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

using app::Application;
using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IntMapType;
using eventscript::IXml;
using eventscript::StringMapType;
using eventscript::StringTools;
using eventscript::XmlPath;

namespace {

using mutable_ = common::mutable_::Mutable;

// Shortens the table entries below. The arity is the argument count the script function declares;
// the body still has to cope with fewer arguments, which is why the entries read them through arg.
rt::Dynamic fn(std::function<rt::Dynamic(rt::Args)> body, int arity) {
    return rt::makeFunction(std::move(body), arity);
}

// Reads an argument by position and may be asked for one the script did not pass, so entries need
// no size check of their own unless "omitted" must differ from null.
rt::Dynamic arg(rt::Args a, size_t i) {
    return rt::argOr(a, i);
}

// Builds one of the add or remove globals for pointer events. The adapter is looked up when the
// script calls the function, not when the table is made, so the table can exist before the adapter
// does. The type is captured as a bare pointer and must outlive the function; the callers pass
// string literals.
rt::Dynamic pointerListener(const char* type, bool add) {
    return fn(
        [type, add](rt::Args a) {
            event::EventDispatcher* d = ui::TouchAdapter::instance().get();
            // Without an adapter the call is reported as a null object reference before d is used.
            if (!d) rt::nullObjectReference();
            if (add)
                d->addEventListener(rt::String(type), arg(a, 0), rt::argToInt(arg(a, 1)));
            else
                d->removeEventListener(rt::String(type), arg(a, 0));
            return rt::Dynamic();
        },
        add ? 2 : 1);
}

// Wraps the application as a script value. When none is running, countListeners gets a value that
// is no dispatcher and answers 0.
rt::Dynamic runningApp() {
    return rt::Dynamic(Application::getInstance());
}

using ClassOf = const rt::ClassInfo* (*)();

// A static of another room called through its script binding with the script's arguments,
// converted as a script call converts them; null while the class or the member is missing.
// By name: the helper of the script globals below, each the class's own script binding.
rt::Dynamic forward(ClassOf classOf, const char* member, int arity) {
    return fn(
        [classOf, member, arity](rt::Args a) {
            // The class is asked for at each call, so a forward made before the class or its
            // member was available starts to work once they are.
            const rt::ClassInfo* c = classOf();
            if (!c || !c->findStatic(member)) return rt::Dynamic();
            // Four values are passed every time. From the second position on, those beyond the
            // declared arity are null, so surplus script arguments do not reach the member: with
            // arity 2, a third argument is dropped.
            const rt::Dynamic args[] = {arg(a, 0), arity > 1 ? arg(a, 1) : rt::Dynamic(),
                                        arity > 2 ? arg(a, 2) : rt::Dynamic(), arity > 3 ? arg(a, 3) : rt::Dynamic()};
            // By name: the global converts and defaults its arguments exactly as the class's reflected
            // static does, rules only its binding holds (no script can assign a static method).
            return rt::callMethod(c->classValue(), member, rt::Args(args, 4));
        },
        arity);
}

// Where a name's value comes from: fixed when the table is made, or read at every map.
enum class Source { Fixed, GetResource, Settings, Controls };

// One global name with the origin of its value. The value field matters only for Source::Fixed;
// the other entries leave it null and addBaseVars fetches the current value itself.
struct GlobalEntry {
    rt::String name;
    Source source;
    rt::Dynamic value;
};

// The names in the order they are set. Values that never change (classes, constants and
// functions that look up what they act on when called) are made once; the three that are
// read "now" are taken at each map.
std::vector<GlobalEntry> makeGlobalTable() {
    // The order matters for repeated names: entries are set one after another, so a later entry
    // would replace an earlier one of the same name.
    std::vector<GlobalEntry> t;
    auto add = [&t](const char* name, rt::Dynamic v) { t.push_back({rt::String(name), Source::Fixed, std::move(v)}); };
    auto now = [&t](const char* name, Source s) { t.push_back({rt::String(name), s, rt::Dynamic()}); };
    // A class without class info is entered as null instead of being left out, so the name still
    // exists for scripts. globalTable builds the table again later to fill such gaps.
    auto cls = [&add](const char* name, const rt::ClassInfo* c) { add(name, c ? c->classValue() : rt::Dynamic()); };

    add("rootToStage", fn(
                           [](rt::Args a) {
                               auto app = Application::getInstance();
                               // An omitted second argument counts as true, while an explicit null
                               // goes through argToBool. That is why the size is tested instead of
                               // the value.
                               return rt::Dynamic(rt::checkNotNull(app.get())->rootToStage(
                                   arg(a, 0).as<renderer::Point2D>(), a.size() < 2 || rt::argToBool(arg(a, 1))));
                           },
                           2));
    add("stageToRoot", fn(
                           [](rt::Args a) {
                               auto app = Application::getInstance();
                               // The same rule as for rootToStage: leaving the flag out means
                               // true.
                               return rt::Dynamic(rt::checkNotNull(app.get())->stageToRoot(
                                   arg(a, 0).as<renderer::Point2D>(), a.size() < 2 || rt::argToBool(arg(a, 1))));
                           },
                           2));
    cls("Event", quonda::event::Event::staticClassInfo());
    cls("EReg", quonda::adv::EReg::staticClassInfo());
    cls("Xml", platform::Xml::staticClassInfo());
    // The helper returns nothing, so the comma expression runs it and then gives the script null.
    // shuffle below uses the same form.
    add("setGameSpeed", fn([](rt::Args a) { return AdvApp::setGameSpeed(arg(a, 0)), rt::Dynamic(); }, 1));
    add("random", fn([](rt::Args) { return rt::Dynamic(AdvApp::random()); }, 0));
    add("randInt",
        fn([](rt::Args a) { return rt::Dynamic(AdvApp::randInt(rt::argToInt(arg(a, 0)), rt::argToInt(arg(a, 1)))); },
           2));
    // Read from EventHandler at each map, so a resource function installed after the table was
    // made is still picked up by maps filled later.
    now("getResource", Source::GetResource);
    add("sign", fn(
                    [](rt::Args a) {
                        return rt::Dynamic(common::Utils::sign(rt::argToNumber(arg(a, 0)), rt::argToNumber(arg(a, 1))));
                    },
                    2));
    cls("Utils", quonda::common::Utils::staticClassInfo());
    add("POSITIVE_INFINITY", rt::Dynamic(std::numeric_limits<double>::infinity()));
    add("NEGATIVE_INFINITY", rt::Dynamic(-std::numeric_limits<double>::infinity()));
    add("NaN", rt::Dynamic(std::numeric_limits<double>::quiet_NaN()));
    // Scripts see the event script's own map types under these plain names, not the runtime's map
    // classes.
    cls("StringMap", StringMapType::staticClassInfo());
    cls("IntMap", IntMapType::staticClassInfo());
    cls("StringTools", StringTools::staticClassInfo());
    add("isDate",
        fn(
            [](rt::Args a) {
                // The range stays an unconverted script value because isDate treats null as "this
                // exact day".
                return rt::Dynamic(AdvApp::isDate(rt::argToInt(arg(a, 0)), rt::argToInt(arg(a, 1)), arg(a, 2)));
            },
            3));
    add("shuffle", fn([](rt::Args a) { return AdvApp::shuffle(arg(a, 0).as<rt::ArrayObj>()), rt::Dynamic(); }, 1));
    add("shuffleN", fn(
                        [](rt::Args a) {
                            AdvApp::shuffleN(arg(a, 0).as<rt::ArrayObj>(), rt::argToInt(arg(a, 1)));
                            return rt::Dynamic();
                        },
                        2));
    add("selectRandom", fn([](rt::Args a) { return AdvApp::selectRandom(arg(a, 0).as<rt::ArrayObj>()); }, 1));
    add("parseInt", fn([](rt::Args a) { return rt::Dynamic(AdvApp::parseInt(rt::argToString(arg(a, 0)))); }, 1));
    add("parseFloat", fn([](rt::Args a) { return rt::Dynamic(AdvApp::parseFloat(rt::argToString(arg(a, 0)))); }, 1));
    add("parseXML", fn([](rt::Args a) { return rt::Dynamic(AdvApp::parseXML(rt::argToString(arg(a, 0)))); }, 1));
    // The button and move names of the mouse globals are bound to touch event types; only the
    // wheel has a mouse type. Each remove entry below must use the same type string as its add
    // entry, or the removal would look in the wrong listener list.
    add("addMouseDown", pointerListener("touch_down", true));
    add("addMouseUp", pointerListener("touch_up", true));
    add("addMouseMove", pointerListener("touch_move", true));
    add("addMouseWheel", pointerListener("mouse_wheel", true));
    add("removeMouseDown", pointerListener("touch_down", false));
    add("removeMouseUp", pointerListener("touch_up", false));
    add("removeMouseMove", pointerListener("touch_move", false));
    add("removeMouseWheel", pointerListener("mouse_wheel", false));
    cls("KeyboardKey", quonda::controls::KeyboardKey::staticClassInfo());
    cls("MouseKey", quonda::controls::MouseKey::staticClassInfo());
    cls("ControllerKey", quonda::controls::ControllerKey::staticClassInfo());
    cls("AxisKey", quonda::controls::AxisKey::staticClassInfo());
    add("getListeners",
        fn([](rt::Args a) { return rt::Dynamic(AdvApp::countListeners(arg(a, 0), rt::argToString(arg(a, 1)))); }, 2));
    add("getFrameListeners",
        fn(
            [](rt::Args) {
                const rt::Dynamic app = runningApp();
                // These are the two types addFrameListener chooses between. Other listeners of the
                // same types on the application are counted as well.
                return rt::Dynamic(rt::wrapAdd(AdvApp::countListeners(app, rt::String("enterFrame")),
                                               AdvApp::countListeners(app, rt::String("update"))));
            },
            0));
    add("getTouchListeners", fn(
                                 [](rt::Args a) {
                                     // With a null type the listeners of every type on the adapter
                                     // are counted, as countMap sums all lists for a null key.
                                     // getListeners and getModListeners work the same way.
                                     return rt::Dynamic(AdvApp::countListeners(
                                         rt::Dynamic(ui::TouchAdapter::instance()), rt::argToString(arg(a, 0))));
                                 },
                                 1));
    add("getModListeners", fn(
                               [](rt::Args a) {
                                   return rt::Dynamic(AdvApp::countListeners(rt::Dynamic(ModHandler::dispatcher),
                                                                             rt::argToString(arg(a, 0))));
                               },
                               1));
    add("getGlobals", fn([](rt::Args) { return rt::Dynamic(EventHandler::getGlobals()); }, 0));
    add("bufferCount", fn(
                           [](rt::Args) {
                               // The two counters are read one after the other, so the sum is not
                               // a snapshot of a single moment if buffers change in between.
                               return rt::Dynamic(rt::wrapAdd(renderer::CachedVertices::buffers.load(),
                                                              renderer::CachedIndices::buffers.load()));
                           },
                           0));
    add("shaderCount", fn([](rt::Args) { return rt::Dynamic(renderer::shader::Shader::count); }, 0));
    add("textureCount", fn([](rt::Args) { return rt::Dynamic(platform::graphics4::Device::textureCount()); }, 0));
    add("graphicsBytes", fn(
                             [](rt::Args) {
                                 const int64_t bytes = platform::graphics4::Device::graphicsBytes();
                                 // Past what an Int holds the count goes on as a Float.
                                 if (bytes > std::numeric_limits<int32_t>::max()) return rt::Dynamic(double(bytes));
                                 // The test above has already sent larger counts out as a Float,
                                 // so this narrowing cannot lose high bits.
                                 return rt::Dynamic(int32_t(bytes));
                             },
                             0));
    add("DATA_INT", rt::Dynamic(1));
    add("DATA_FLOAT", rt::Dynamic(2));
    add("DATA_STRING", rt::Dynamic(3));
    add("DATA_BOOL", rt::Dynamic(4));
    add("DATA_BYTES", rt::Dynamic(5));
    add("DATA_OBJECT", rt::Dynamic(6));
    cls("Storage", quonda::common::Storage::staticClassInfo());
    add("toHex",
        fn([](rt::Args a) { return rt::Dynamic(AdvApp::toHex(rt::argToInt(arg(a, 0)), rt::argToInt(arg(a, 1)))); }, 2));
    add("concat", fn(
                      [](rt::Args a) {
                          const rt::Dynamic d = arg(a, 2);
                          // An omitted delimiter becomes empty text here. concatMutable makes the
                          // same check for callers in native code.
                          return AdvApp::concatMutable(arg(a, 0), arg(a, 1),
                                                       d.isNull() ? rt::String("") : rt::argToString(d));
                      },
                      3));
    add("intToString", fn([](rt::Args a) { return AdvApp::intToStringMutable(arg(a, 0), arg(a, 1)); }, 2));
    add("floatToString", fn([](rt::Args a) { return AdvApp::floatToStringMutable(arg(a, 0), arg(a, 1)); }, 2));
    cls("Lang", quonda::common::Lang::staticClassInfo());
    add("floatToInt", fn([](rt::Args a) { return AdvApp::floatToIntMutable(arg(a, 0), arg(a, 1)); }, 2));
    add("time", fn([](rt::Args) { return rt::Dynamic(Application::time()); }, 0));
    cls("ToStringMutable", quonda::common::mutable_::ToStringMutable::staticClassInfo());
    cls("Mutable", quonda::common::mutable_::Mutable::staticClassInfo());
    cls("Static", quonda::common::mutable_::Static::staticClassInfo());
    add("stableSort", fn(
                          [](rt::Args a) {
                              AdvApp::stableSort(arg(a, 0).as<rt::ArrayObj>(), arg(a, 1));
                              return rt::Dynamic();
                          },
                          2));
    // Scripts make the option values that are backed by observable values.
    cls("IntValue", ui::MutableIntValue::staticClassInfo());
    cls("MutableValue", ui::MutableValue::staticClassInfo());
    cls("FloatValue", ui::MutableFloatValue::staticClassInfo());
    cls("BoolValue", ui::MutableBoolValue::staticClassInfo());
    cls("OptionValue", ui::MutableOptionValue::staticClassInfo());
    cls("ArrayOptionValue", ui::ArrayOptionValue::staticClassInfo());
    cls("StringValue", ui::MutableStringValue::staticClassInfo());
    // By name: a script global that forwards to the class's own script binding.
    add("setChooseRandom", forward(&quonda::text::TextFormat::staticClassInfo, "setChooseRandom", 1));
    add("getChooseRandom", forward(&quonda::text::TextFormat::staticClassInfo, "getChooseRandom", 0));
    add("log", forward(&quonda::console::DeveloperConsole::staticClassInfo, "log", 2));
    add("textTag", fn(
                       [](rt::Args a) {
                           const rt::Dynamic map(text::TileFormattedText::MAPPING);
                           // Writes into the one mapping of TileFormattedText, so a tag set by any
                           // script is there for every later reader of that mapping. If the
                           // mapping is not a map, the call does nothing.
                           if (auto* m = map.as<rt::MapObj>()) m->mapSet(arg(a, 0), arg(a, 1));
                           return rt::Dynamic();
                       },
                       2));
    // By name: a script global that forwards to the class's own script binding.
    add("setLinkColor", forward(&quonda::ui::LinkButton::staticClassInfo, "setLinkColor", 2));
    add("isPaused", fn(
                        [](rt::Args) {
                            // The application is fetched when the script asks, so the answer
                            // follows the current state; a missing application fails the check.
                            auto app = Application::getInstance();
                            return rt::Dynamic(rt::checkNotNull(app.get())->isPaused());
                        },
                        0));
    add("runProcedure", fn(
                            [](rt::Args a) {
                                // The script's second argument becomes the completion callback and
                                // the third the container; a null container makes runXML fall back
                                // to the root container.
                                AdvApp::runProcedure(rt::argToString(arg(a, 0)), arg(a, 1), arg(a, 2));
                                return rt::Dynamic();
                            },
                            3));
    // Taken from the settings reference at each map, so a map filled after the record was replaced
    // gets the new record.
    now("settings", Source::Settings);
    add("boolText", fn([](rt::Args a) { return AdvApp::boolTextMutable(arg(a, 0), arg(a, 1), arg(a, 2)); }, 3));
    add("getDisplayPoint", fn(
                               [](rt::Args a) {
                                   return rt::Dynamic(AdvApp::getDisplayPoint(arg(a, 0), rt::argToNumber(arg(a, 1)),
                                                                              rt::argToNumber(arg(a, 2))));
                               },
                               3));
    // By name: a script global that forwards to the class's own script binding.
    add("playSound", forward(&quonda::sound::Sound::staticClassInfo, "play", 4));
    add("playVoice", forward(&quonda::sound::SoundManager::staticClassInfo, "playVoice", 3));
    add("setBGMPeak", forward(&quonda::sound::SoundManager::staticClassInfo, "setBGMPeak", 1));
    add("setKeyColor", fn(
                           [](rt::Args a) {
                               // Assigns a static of KeyboardKey, so the change is shared and not
                               // tied to the calling script.
                               controls::KeyboardKey::COLOR = rt::argToInt(arg(a, 0));
                               return rt::Dynamic();
                           },
                           1));
    add("loadXML", fn(
                       [](rt::Args a) {
                           AdvApp::loadXML(rt::argToString(arg(a, 0)), arg(a, 1));
                           return rt::Dynamic();
                       },
                       2));
    add("xmlInfo", fn(
                       [](rt::Args a) {
                           return rt::Dynamic(AdvApp::xmlInfo(arg(a, 0).asRef<IXml>(), arg(a, 1), arg(a, 2),
                                                              rt::argToInt(arg(a, 3)), rt::argToInt(arg(a, 4)),
                                                              rt::argToInt(arg(a, 5))));
                       },
                       6));
    add("invokeLater", fn(
                           [](rt::Args a) {
                               AdvApp::invokeLater(arg(a, 0), rt::argToNumber(arg(a, 1)), rt::argToBool(arg(a, 2)));
                               return rt::Dynamic();
                           },
                           3));
    now("controls", Source::Controls);
    add("getBlendMode",
        fn([](rt::Args a) { return rt::Dynamic(renderer::BlendMode::parse(rt::argToString(arg(a, 0)))); }, 1));
    add("getSaveTime", fn([](rt::Args a) { return rt::Dynamic(AdvApp::getSaveTime(rt::argToString(arg(a, 0)))); }, 1));
    // The current music is read at the moment of the call; stored as a fixed value it would stay
    // what it was when the table was made.
    add("getCurrentMusic", fn([](rt::Args) { return sound::Music::current; }, 0));
    // By name: a script global that forwards to the class's own script binding.
    add("languageOption", forward(&quonda::ui::OptionRenderer::staticClassInfo, "languageOption", 0));
    add("STORE", rt::Dynamic(true));
    add("GOG", rt::Dynamic(false));
    return t;
}

// The table, made again when classes were registered since (a class of a later module
// then stops reading as null).
const std::vector<GlobalEntry>& globalTable() {
    static std::vector<GlobalEntry> table;
    // No registry can have this size, so the first call always builds the table.
    static size_t classes = static_cast<size_t>(-1);
    // Only the number of classes is compared, which is cheap enough for every call and notices a
    // registration because it changes the count.
    const size_t known = rt::ClassRegistry::all().size();
    if (known != classes) {
        // Building again makes new function values. Maps filled earlier keep the old ones, and
        // references to entries of the old table are no longer valid, so callers should not hold
        // entries between calls.
        table = makeGlobalTable();
        classes = known;
    }
    return table;
}

}  // namespace

void AdvApp::additionalVars(const rt::Ref<rt::StringMap>& vars) {
    addBaseVars(vars);
}

void AdvApp::addBaseVars(const rt::Ref<rt::StringMap>& vars) {
    if (!vars) return;
    // The data loader's names go in first, so a name that is also in the table ends up with the
    // table's value. A subclass that adds names after this call can replace either.
    ModHandler::addVars(vars);
    for (const GlobalEntry& e : globalTable()) {
        switch (e.source) {
        case Source::Fixed: vars->set(e.name, e.value); break;
        case Source::GetResource: vars->set(e.name, EventHandler::getResource); break;
        // These three cases are evaluated for each map, but a map keeps what it was given:
        // replacing the object later does not change maps already filled.
        case Source::Settings: vars->set(e.name, rt::Dynamic(settings)); break;
        case Source::Controls: vars->set(e.name, rt::Dynamic(controls::ControlsHandler::instance())); break;
        }
    }
}

void AdvApp::setGameSpeed(const rt::Dynamic& speed) {
    rt::Ref<Application> app = Application::getInstance();
    // Null is turned into 0 explicitly, so a script that calls setGameSpeed without a value sets
    // the speed to 0.
    rt::checkNotNull(app.get())->speed_mod = speed.isNull() ? 0.0 : rt::argToNumber(speed);
}

double AdvApp::random() {
    return common::Utils::generalRandom();
}

int32_t AdvApp::randInt(int32_t min, int32_t max) {
    // The lower bound is included and, for a draw below 1, the upper one is not: min 2, max 5 and
    // a draw of 0.5 give floor(3.5) = 3. Widening max to double before the subtraction keeps
    // far-apart bounds from overflowing an int.
    return rt::doubleToInt(std::floor(min + random() * (static_cast<double>(max) - min)));
}

bool AdvApp::isDate(int32_t month, int32_t day, const rt::Dynamic& range) {
    // The clock is read in whole seconds and scaled to the milliseconds isDateAt expects.
    const double now = static_cast<double>(std::time(nullptr)) * 1000.0;
    return isDateAt(now, month, day, range.isNull() ? 0 : rt::argToInt(range));
}

// Has two modes: range 0 compares calendar day and month in local time, any other range measures
// the distance to the nearest midnight that starts the given day.
bool AdvApp::isDateAt(double nowMs, int32_t month, int32_t day, int32_t range) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(nowMs / 1000.0));
    std::tm local{};
    localtime_r(&seconds, &local);
    // Handled apart because the distance test below is strict: with a range of 0 it could not
    // succeed, not even at midnight itself.
    if (range == 0) return local.tm_mon + 1 == month && local.tm_mday == day;
    double best = std::numeric_limits<double>::infinity();
    // The years before and after are tried too, so that a range can cross New Year. At noon on 31
    // December, 1 January of the same year is about 364 days back, but next year's is half a day
    // ahead, so a range of 1 matches.
    for (int dy = -1; dy <= 1; ++dy) {
        std::tm midnight{};
        midnight.tm_year = local.tm_year + dy;
        // The script's months count from 1, while tm_mon counts from 0.
        midnight.tm_mon = month - 1;
        midnight.tm_mday = day;
        // A negative value lets mktime work out whether daylight saving applies on that date.
        midnight.tm_isdst = -1;
        const std::time_t at = std::mktime(&midnight);
        // mktime answers -1 for a time it cannot represent; such a year is skipped. If all three
        // are, best stays infinite and the test is false.
        if (at == static_cast<std::time_t>(-1)) continue;
        best = std::min(best, std::fabs(nowMs - static_cast<double>(at) * 1000.0));
    }
    // The range is in days of 24 hours, measured from midnight and not from the whole day. With a
    // range of 1, noon on the day matches and so does noon the day before, but midnight of the day
    // after is exactly one day away and does not.
    return best < static_cast<double>(range) * 86400000.0;
}

int32_t AdvApp::parseInt(const rt::String& text) {
    if (text.isNull()) return 0;
    // Text that NumberReader cannot read as an integer gives 0, the same as null, so a script
    // cannot tell either from a real "0".
    return NumberReader::readInt(text.view()).value_or(0);
}

double AdvApp::parseFloat(const rt::String& text) {
    if (text.isNull()) return 0;
    return NumberReader::readFloat(text.view());
}

void AdvApp::shuffle(rt::ArrayObj* array) {
    // The array is shuffled in place, so every holder of it sees the new order; a null array stops
    // at the check.
    common::Utils::shuffle(rt::checkNotNull(array), common::Utils::generalRandomFunction());
}

void AdvApp::shuffleN(rt::ArrayObj* array, int32_t n) {
    common::Utils::shuffleN(rt::checkNotNull(array), n, common::Utils::generalRandomFunction());
}

rt::Dynamic AdvApp::selectRandom(rt::ArrayObj* array) {
    rt::checkNotNull(array);
    // An empty array gives null. Without this return the clamp below would get an upper bound of
    // -1, under its lower bound.
    if (array->items.empty()) return rt::Dynamic();
    const int32_t i = randInt(0, array->length());
    // With three items a draw of 0.7 gives index 2. The clamp covers a draw that reaches 1, which
    // would give index 3, one past the end.
    return array->items[static_cast<size_t>(std::clamp(i, 0, array->length() - 1))];
}

rt::Ref<XmlPath> AdvApp::parseXML(const rt::String& text) {
    const rt::Ref<platform::Xml> doc = platform::Xml::parse(text);
    // Views the first element, not the document around it, so a script can read that element's
    // attributes directly. "data/" is the folder given to the view, as in loadXML.
    return rt::make<XmlPath>(doc->firstElement(), rt::String("data/"));
}

rt::Dynamic AdvApp::concatMutable(const rt::Dynamic& first, const rt::Dynamic& second, const rt::String& delimiter) {
    const rt::String d = delimiter.isNull() ? rt::String("") : delimiter;
    rt::Ref<mutable_> a = first.asRef<mutable_>();
    // The second operand selects the class: an observable one gives a Concat2 over both values,
    // anything else is turned into text once, now.
    if (rt::Ref<mutable_> b = second.asRef<mutable_>())
        return rt::Dynamic(rt::make<common::mutable_::Concat2>(a, b, d));
    // The delimiter is put in front of the fixed text, so Concat needs only one suffix: "gold"
    // with the delimiter ": " is stored as ": gold".
    return rt::Dynamic(rt::make<common::mutable_::Concat>(a, rt::String(d.str() + rt::toText(second).str())));
}

rt::Dynamic AdvApp::boolTextMutable(const rt::Dynamic& condition, const rt::Dynamic& whenTrue,
                                    const rt::Dynamic& whenFalse) {
    // Both texts are passed on unconverted, so the choice between them is left to the BoolMutable
    // that wraps the condition.
    return rt::Dynamic(rt::make<common::mutable_::BoolMutable>(condition.asRef<mutable_>(), whenTrue, whenFalse));
}

rt::Dynamic AdvApp::intToStringMutable(const rt::Dynamic& value, const rt::Dynamic& transform) {
    const rt::Dynamic convert = rt::makeFunction(
        [transform](rt::Args a) {
            int32_t v = rt::argToInt(arg(a, 0));
            // The transform runs before formatting and its result is made an integer again, so it
            // works on the number and cannot supply finished text.
            if (!transform.isNull()) v = rt::argToInt(rt::call(transform, {rt::Dynamic(v)}));
            return rt::Dynamic(common::Utils::largeNumberFormat2(v));
        },
        1);
    return rt::Dynamic(rt::make<common::mutable_::ToStringMutable>(value.asRef<mutable_>(), convert));
}

rt::Dynamic AdvApp::floatToStringMutable(const rt::Dynamic& value, const rt::Dynamic& transform) {
    const rt::Dynamic convert = rt::makeFunction(
        [transform](rt::Args a) {
            double v = rt::argToNumber(arg(a, 0));
            // The same order as in intToStringMutable, but the value stays a double throughout, so
            // fractions reach the transform and the formatter.
            if (!transform.isNull()) v = rt::argToNumber(rt::call(transform, {rt::Dynamic(v)}));
            return rt::Dynamic(common::Utils::largeNumberFormat2(v));
        },
        1);
    return rt::Dynamic(rt::make<common::mutable_::ToStringMutable>(value.asRef<mutable_>(), convert));
}

rt::Dynamic AdvApp::floatToIntMutable(const rt::Dynamic& value, const rt::Dynamic& transform) {
    // Unlike in the two text versions, the transform is not wrapped here; FloatToIntMutable
    // receives it as it is, null included.
    return rt::Dynamic(rt::make<common::mutable_::FloatToIntMutable>(value.asRef<mutable_>(), transform));
}

int32_t AdvApp::countMap(const rt::Dynamic& map, const rt::String& key) {
    auto* m = map.as<rt::MapObj>();
    if (!m) return 0;
    const auto lengthOf = [](const rt::Dynamic& v) {
        auto* a = v.as<rt::ArrayObj>();
        // A value that is not an array counts as 0, so an entry of another kind does not disturb
        // the total.
        return a ? a->length() : 0;
    };
    if (!key.isNull()) return lengthOf(m->mapGet(rt::Dynamic(key)));
    int32_t total = 0;
    // Sums over all keys with wrapping addition, so even an extreme total has a defined result.
    for (const rt::Dynamic& v : m->mapValues()) total = rt::wrapAdd(total, lengthOf(v));
    return total;
}

int32_t AdvApp::countListeners(const rt::Dynamic& dispatcher, const rt::String& type) {
    auto* d = dispatcher.as<event::EventDispatcher>();
    if (!d) return 0;
    // Depends on the dispatcher's event map holding one array of listeners for each type, the
    // shape countMap measures.
    return countMap(d->getEventMap(), type);
}

rt::String AdvApp::toHex(int32_t value, int32_t digits) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    // Going unsigned makes the shift bring in zeros, so the loop ends for negative values as well:
    // -1 gives "FFFFFFFF".
    uint32_t v = static_cast<uint32_t>(value);
    // The body runs before the test, so that 0 yields one digit instead of empty text.
    do {
        out.insert(out.begin(), kDigits[v & 15u]);
        v >>= 4;
    } while (v != 0);
    // At most 32 digits of padding: a script's digit count is not a memory request.
    const size_t width = static_cast<size_t>(std::clamp(digits, 0, 32));
    // Padding only widens and never cuts: 255 with 4 digits gives "00FF", while 4660 with 2 digits
    // still gives all of "1234".
    if (out.size() < width) out.insert(out.begin(), width - out.size(), '0');
    return rt::String(out);
}

void AdvApp::stableSort(rt::ArrayObj* array, const rt::Dynamic& compare) {
    auto& items = rt::checkNotNull(array)->items;
    // A merge sort of its own: a script's comparison need not be a consistent order, which
    // the standard sorts require. Sorted on a copy, so a comparison that changes the array
    // cannot break the sort either.
    std::vector<rt::Dynamic> a = items, b(a.size());
    const auto before = [&compare](const rt::Dynamic& x, const rt::Dynamic& y) {
        // Only a negative answer counts as "before"; zero and positive answers both leave the left
        // element first.
        return rt::argToInt(rt::call(compare, {x, y})) < 0;
    };
    // Works bottom-up, merging sorted runs of 1, 2, 4 and so on until one run covers the array.
    // For 3, 1, 2 the first pass gives 1, 3, 2 and the second merges 1, 3 with 2 into 1, 2, 3.
    // Arrays of zero or one item skip the loop, so compare is not called.
    for (size_t width = 1; width < a.size(); width *= 2) {
        for (size_t lo = 0; lo < a.size(); lo += 2 * width) {
            // Both ends are cut to the array's size. A last run without a partner gets mid == hi
            // and is simply copied across, which is needed because the buffers swap after each
            // pass.
            const size_t mid = std::min(lo + width, a.size()), hi = std::min(lo + 2 * width, a.size());
            size_t i = lo, j = mid, k = lo;
            // Equal elements keep their order: the right one goes first only when strictly before.
            while (i < mid && j < hi) b[k++] = before(a[j], a[i]) ? a[j++] : a[i++];
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        // After the swap a holds the result of this pass, and b is scratch space whose old
        // contents the next pass overwrites.
        a.swap(b);
    }
    // The array is written only here. A comparison that throws therefore leaves it without a
    // half-finished order, and items a comparison added or removed meanwhile are replaced by the
    // sorted copy.
    items = std::move(a);
}

}  // namespace quonda::adv
