/*
 * Fills the registry through which scripts and data reach C++ classes by name, in one function
 * that calls each module's own registration in turn. Control runs straight down from the runtime
 * and script layers, through the platform and the quonda modules, to world, render and ui, and
 * ends with the classes of this namespace. It keeps no state of its own; what matters is the order
 * of the calls.
 */
#include "game/Registration.h"

#include "game/BlockingEvent.h"
#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "game/MyChoice.h"
#include "game/MyEventHandler.h"
#include "game/ZipArchive.h"
#include "game/ZipEntry.h"
#include "physics/Register.h"
#include "platform/Register.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/achievement/Register.h"
#include "quonda/adv/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/particles/Register.h"
#include "quonda/rasterizer/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/sound/Register.h"
#include "quonda/text/Register.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/render/Register.h"
#include "quonda/transition/Register.h"
#include "quonda/ui/Register.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Register.h"

#include "render/Register.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "ui/Register.h"
#include "world/base/Register.h"

namespace game {

void registerAllClasses() {
    // One line per module, lowest layer first.
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    platform::graphics4::registerClasses();
    physics::registerClasses();
    quonda::common::registerClasses();
    // The underscore is there because mutable is a C++ keyword and cannot name a namespace.
    quonda::common::mutable_::registerClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    quonda::display::registerClasses();
    quonda::rasterizer::registerClasses();
    quonda::text::registerClasses();
    quonda::sound::registerClasses();
    quonda::particles::registerClasses();
    quonda::tile::registerClasses();
    quonda::tile::render::registerClasses();
    quonda::voxels::renderer::registerClasses();
    quonda::voxels::world::registerClasses();
    quonda::voxels::animation::registerClasses();
    quonda::controls::registerClasses();
    quonda::ui::registerClasses();
    quonda::transition::registerClasses();
    // MyEventHandler, registered near the end, derives from this layer's AdvEventHandler, so a
    // game class goes below the module its base comes from.
    quonda::adv::registerClasses();
    quonda::achievement::registerClasses();
    quonda::lerp::registerClasses();
    world::registerClasses();
    render::registerClasses();
    ui::registerClasses();
    // Classes of this namespace are registered one by one from here on; a new script-visible one
    // needs its own line.
    rt::registerClass<Main>();
    // Not a registration but a hook-up step: it runs once Main and the modules above, render
    // included, are registered.
    Main::installRenderHost();
    rt::registerClass<LoadHandler>();
    rt::registerClass<DefaultLoadHandler>();
    // The game's event scripts and mod archives.
    rt::registerClass<MyEventHandler>();
    rt::registerClass<MyChoice>();
    rt::registerClass<BlockingEvent>();
    // An archive's entries array holds ZipEntry objects, so the element class goes in before the
    // class that exposes it.
    rt::registerClass<ZipEntry>();
    rt::registerClass<ZipArchive>();
}

}  // namespace game
