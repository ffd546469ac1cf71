// The game's data element kinds: definitions, generic data entries, particles, name lists,
// menu options and the default item layout. Images and models are in MainModels.cpp.
#include <functional>
#include <string>
#include <vector>

#include "game/Main.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "ui/MenuScreen.h"
#include "ui/PauseWindow.h"
#include "world/items/Action.h"
#include "world/info/AreaInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/info/GroundInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/lights/LightInfo.h"
#include "world/info/MaterialInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/state/QuestInfo.h"
#include "world/info/XmlRead.h"

namespace game {

namespace {

using EntryHandlerFn = std::function<void(const rt::Ref<platform::Xml>&, const rt::String&)>;
// Builds a definition from the element and its view.
using DefinitionMaker =
    std::function<rt::Ref<world::BaseInfo>(const rt::Ref<platform::Xml>&, const rt::Ref<quonda::eventscript::IXml>&)>;

// Wraps a native handler as the two-argument script function that the map stores: argument 0 is
// the element, argument 1 the base. The result is always null, so a handler can report a problem
// only through the trace.
rt::Dynamic entryHandler(EntryHandlerFn h) {
    return rt::makeFunction(
        [h = std::move(h)](rt::Args a) {
            // The handlers dereference the element without a test of their own, so it goes through
            // checkNotNull before any of them runs.
            rt::Ref<platform::Xml> element(rt::checkNotNull(rt::argOr(a, 0).as<platform::Xml>()));
            h(element, rt::argToString(rt::argOr(a, 1)));
            return rt::Dynamic();
        },
        2);
}

// An element whose id is missing is read (its scripts run) but nothing is registered.
bool reportMissingId(const rt::String& id, const platform::Xml& e) {
    if (!id.isNull()) return false;
    // The node name is printed because there is no id to name the element by. The label stays
    // "addActionEntries" whichever handler called.
    Main::traceLine("No id: " + e.get_nodeName().str(), "addActionEntries", __LINE__);
    return true;
}

// The eleven definition kinds: the view over the parent of the same kind, the definition,
// then its registration.
rt::Dynamic definitionKind(const char* kindName, DefinitionMaker make,
                           std::function<void(const rt::Ref<world::BaseInfo>&)> after = nullptr) {
    const rt::String kind_(kindName);
    // Passed to makeXML along with the element, so that a parent is searched for among definitions
    // of this kind only. An item can't find a material through it, even under the same id.
    const rt::Dynamic lookup = rt::makeFunction(
        [kind_](rt::Args a) {
            rt::Ref<world::BaseInfo> parent = world::BaseInfo::get(kind_, rt::argToString(rt::argOr(a, 0)));
            return parent ? rt::Dynamic(parent) : rt::Dynamic();
        },
        1);
    // The map keeps this closure and calls it for each element of the kind, long after
    // definitionKind has returned, so make and after are moved into it.
    return entryHandler([lookup, make = std::move(make), after = std::move(after)](const rt::Ref<platform::Xml>& e,
                                                                                   const rt::String& base) {
        rt::Ref<quonda::eventscript::IXml> view = quonda::data::ModHandler::makeXML(e, base, lookup);
        // The definition has to be built before the id test, because the id is read from the
        // finished object and not from the element.
        rt::Ref<world::BaseInfo> info = make(e, view);
        if (reportMissingId(info->id, *e)) return;
        world::BaseInfo::loadInfo(info);
        // Kinds that pass no hook leave this empty, and calling an empty std::function throws. The
        // hook comes last, so it sees a registered definition and is not run for one without an
        // id.
        if (after) after(info);
    });
}

// For definition types whose create needs the view alone. The element is accepted only to fit
// DefinitionMaker and is ignored.
template <class T>
DefinitionMaker fromView() {
    return
        [](const rt::Ref<platform::Xml>&, const rt::Ref<quonda::eventscript::IXml>& view) -> rt::Ref<world::BaseInfo> {
            return world::BaseInfo::create<T>(view);
        };
}

// Two kinds, "object" and "structure", share the ObjectInfo class, so the kind name is handed to
// create to tell them apart. The id comes from the element's own attribute, not from the view.
DefinitionMaker objectOf(const char* kindName) {
    const rt::String kind_(kindName);
    return [kind_](const rt::Ref<platform::Xml>& e,
                   const rt::Ref<quonda::eventscript::IXml>& view) -> rt::Ref<world::BaseInfo> {
        return world::BaseInfo::create<world::ObjectInfo>(world::XmlRead::attr(*e, "id"), kind_, view);
    };
}

// Each image of the ground's children of one name, into its slot of the list as it
// arrives; the fallback when none arrives. Each child resolves against its own file.
void loadGroundImages(const rt::Ref<world::GroundInfo>& ground, const char* child,
                      rt::Ref<rt::ArrayObj> world::GroundInfo::*list, const rt::Ref<platform::Image>& fallback) {
    // The definition's scripts may have replaced its view.
    if (!ground->xml) return;
    int32_t i = 0;
    for (const rt::Ref<quonda::eventscript::IXml>& view : world::XmlRead::childViews(*ground->xml, child)) {
        // The slot is the child's position, fixed before loading starts, so the order of arrival
        // doesn't matter: of three children, the third goes to slot 2 even when its image comes
        // first.
        const int32_t slot = i++;
        Main::loadImage(view->getPathForAttr(rt::String("path")), view->get(rt::String("path")),
                        rt::makeFunction(
                            [ground, list, slot, fallback](rt::Args a) {
                                // The fallback was captured when the load was requested, so a
                                // later change of Main::black or Main::no_normal doesn't affect
                                // loads already under way.
                                rt::Dynamic image = rt::argOr(a, 0);
                                if (image.isNull()) image = rt::Dynamic(fallback);
                                // The list is fetched again through the member pointer when the
                                // image arrives, as the definition may hold another list by then,
                                // or none, in which case the image is dropped. The captured ground
                                // keeps the definition alive until then.
                                rt::Ref<rt::ArrayObj>& slots = (*ground).*list;
                                if (slots) slots->set(slot, image);
                                return rt::Dynamic();
                            },
                            1));
    }
}

void afterGround(const rt::Ref<world::BaseInfo>& info) {
    // The cast is unchecked. It holds because addActionEntries pairs this hook with
    // fromView<world::GroundInfo>; with another definition type it would be undefined behaviour.
    rt::Ref<world::GroundInfo> ground(static_cast<world::GroundInfo*>(info.get()));
    loadGroundImages(ground, "texture", &world::GroundInfo::textures, Main::black);
    // Normals have a fallback of their own because their channels hold directions, so a black
    // image would not mean "flat" there.
    loadGroundImages(ground, "normal", &world::GroundInfo::normals, Main::no_normal);
    loadGroundImages(ground, "emission", &world::GroundInfo::emissions, Main::black);
}

}  // namespace

// ---- generic data, particles, names, menus --------------------------------------------------

namespace {

// These elements go to parseData as they are: no view is built and no id is tested here. The type
// is copied into a String because the closure outlives the pointer.
rt::Dynamic dataKind(const char* type) {
    const rt::String t(type);
    return entryHandler([t](const rt::Ref<platform::Xml>& e, const rt::String& base) {
        quonda::data::ModHandler::parseData(t, rt::Dynamic(), e, base);
    });
}

// Follows the same steps as definitionKind, but against ParticleInfo's own map, since particles
// are not BaseInfo definitions.
void particlesKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    using quonda::particles::ParticleInfo;
    // Made before the view, because makeXML is given a lookup that asks ParticleInfo for other
    // entries.
    if (!ParticleInfo::map) ParticleInfo::map = rt::make<rt::StringMap>();
    const rt::Dynamic lookup = rt::makeFunction(
        [](rt::Args a) {
            rt::Ref<ParticleInfo> p = ParticleInfo::get(rt::argToString(rt::argOr(a, 0)));
            return p ? rt::Dynamic(p) : rt::Dynamic();
        },
        1);
    rt::Ref<quonda::eventscript::IXml> view = quonda::data::ModHandler::makeXML(e, base, lookup);
    auto info = rt::make<ParticleInfo>(view->get(rt::String("id")), view);
    if (reportMissingId(info->id, *e)) return;
    // A reload may have dropped the map while the view was built.
    if (!ParticleInfo::map) ParticleInfo::map = rt::make<rt::StringMap>();
    // For a repeated id the last element wins. The test has to stand before the set, or every
    // entry would be reported as overwriting itself.
    if (ParticleInfo::map->exists(info->id))
        Main::traceLine("Overwrite Particles: " + info->id.str(), "particles", __LINE__);
    ParticleInfo::map->set(info->id, rt::Dynamic(info));
}

// Takes the names from a file or from the element's inline text. An element without an id is
// passed over without a trace line.
void namesKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    const rt::String id = world::XmlRead::attr(*e, "id");
    if (id.isNull()) return;
    const rt::String file = world::XmlRead::attr(*e, "file");
    if (!file.isNull()) {
        // The callback may run after this handler has returned, so it captures its own copy of the
        // id and nothing of the element.
        quonda::common::Assets::loadText(quonda::data::ModHandler::getResource(base, file),
                                         rt::makeFunction(
                                             [id](rt::Args a) {
                                                 quonda::common::NameGenerator::loadNames(
                                                     id, rt::argToString(rt::argOr(a, 0)));
                                                 return rt::Dynamic();
                                             },
                                             1));
        // A file attribute takes precedence: inline text in the same element is not read.
        return;
    }
    rt::Ref<platform::Xml> first = e->firstChild();
    // Only the first child counts. An element that is empty or starts with a nested element loads
    // no names.
    if (!first || first->get_nodeType() == platform::Xml::Element) return;
    // Inline text passes through Lang::escape first, whereas text from a file goes to loadNames
    // unescaped.
    quonda::common::NameGenerator::loadNames(id, quonda::common::Lang::escape(first->get_nodeValue()));
}

// choosing the option runs the element's children as an event in the menu's container.
rt::Dynamic optionHandler(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    // The view is built once, while the data loads, and shared by every later choice of the
    // option. It keeps the base with the element.
    rt::Ref<quonda::eventscript::IXml> view = rt::make<quonda::eventscript::XmlPath>(e, base);
    return rt::makeFunction(
        [view](rt::Args a) {
            quonda::adv::AdvApp::runXML(view, rt::Dynamic(), rt::argOr(a, 0));
            return rt::Dynamic();
        },
        1);
}

// The pause menu and the title menu differ only in the function that takes the option, so that is
// a parameter. The id serves as the option's name; without one, no handler is built.
void optionKind(const rt::Ref<platform::Xml>& e, const rt::String& base,
                void (*add)(const rt::String&, const rt::Dynamic&)) {
    const rt::String name = world::XmlRead::attr(*e, "id");
    if (reportMissingId(name, *e)) return;
    add(name, optionHandler(e, base));
}

}  // namespace

// Fills the map from element name to handler. Of the handlers, only the definition kinds go
// through definitionKind; the rest receive the raw element and base and do their own checks.
void Main::addActionEntries(const rt::Ref<rt::StringMap>& map_) {
    rt::StringMap& map = *rt::checkNotNull(map_.get());
    map.set(rt::String("lerp"), dataKind("lerp"));
    map.set(rt::String("title"), dataKind("title"));
    map.set(rt::String("image"), entryHandler(&Main::imageKind));
    map.set(rt::String("texture"), entryHandler(&Main::textureKind));
    // The word appears twice for each definition kind: the key is the element's name, the argument
    // is the kind under which parents are looked up with BaseInfo::get. A mismatch would send the
    // lookup to another kind.
    map.set(rt::String("material"), definitionKind("material", fromView<world::MaterialInfo>()));
    map.set(rt::String("item"), definitionKind("item", fromView<world::ItemInfo>()));
    map.set(rt::String("quest"), definitionKind("quest", fromView<world::QuestInfo>()));
    // Written out because create for an Action takes the id as a separate argument, which fromView
    // doesn't pass.
    map.set(rt::String("action"),
            definitionKind("action",
                           [](const rt::Ref<platform::Xml>& e,
                              const rt::Ref<quonda::eventscript::IXml>& view) -> rt::Ref<world::BaseInfo> {
                               return world::BaseInfo::create<world::Action>(world::XmlRead::attr(*e, "id"), view);
                           }));
    map.set(rt::String("area"), definitionKind("area", fromView<world::AreaInfo>()));
    // The only kind with a hook: its images start loading once the definition is registered.
    map.set(rt::String("ground"), definitionKind("ground", fromView<world::GroundInfo>(), afterGround));
    map.set(rt::String("light"), definitionKind("light", fromView<world::LightInfo>()));
    map.set(rt::String("campaign"), definitionKind("campaign", fromView<world::Campaign>()));
    map.set(rt::String("object"), definitionKind("object", objectOf("object")));
    map.set(rt::String("structure"), definitionKind("structure", objectOf("structure")));
    map.set(rt::String("character"), definitionKind("character", fromView<world::CharacterInfo>()));
    map.set(rt::String("particles"), entryHandler(particlesKind));
    map.set(rt::String("names"), entryHandler(namesKind));
    map.set(rt::String("menuOption"), entryHandler([](const rt::Ref<platform::Xml>& e, const rt::String& base) {
                optionKind(e, base, &ui::PauseWindow::addOption);
            }));
    map.set(rt::String("titleOption"), entryHandler([](const rt::Ref<platform::Xml>& e, const rt::String& base) {
                optionKind(e, base, &ui::MenuScreen::addOption);
            }));
    map.set(rt::String("model"), entryHandler(&Main::modelKind));
    // There is one shared layout, so each further element replaces the one before. It needs no id,
    // and its view is made directly, without a lookup for a parent.
    map.set(rt::String("defaultItemInfo"), entryHandler([](const rt::Ref<platform::Xml>& e, const rt::String& base) {
                world::Item::defaultItemInfo = rt::make<quonda::eventscript::XmlPath>(e, base);
            }));
    map.set(rt::String("setSpecular"), entryHandler(&Main::setSpecularKind));
}

}  // namespace game
