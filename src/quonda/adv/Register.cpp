/*
 * Registers the layer's classes with the runtime, two groups of them through helper functions, and
 * connects lower layers to AdvApp. The console and the data loader receive pointers to AdvApp's
 * functions and data, so they can use the application without naming it.
 */
#include "quonda/adv/Register.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/adv/DialogueBox.h"
#include "quonda/adv/EReg.h"
#include "quonda/adv/FileUtils.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/adv/ModList.h"
#include "quonda/adv/ModUploadWindow.h"
#include "quonda/adv/RegisterAdvWindows.h"
#include "quonda/adv/RegisterEventNodes.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/data/LoaderHost.h"
#include "runtime/ClassBuilder.h"

namespace quonda::adv {

using console::DeveloperConsole;
using data::LoaderHost;

void registerClasses() {
    rt::registerClass<EReg>();
    rt::registerClass<AdvApp>();
    // The lambda captures nothing and becomes a plain function pointer; the container is fetched
    // at each call, so it need not exist yet at registration.
    DeveloperConsole::wholeWindow = +[] { return rt::Ref<ui::Container>(AdvApp::getFullContainer()); };
    rt::registerClass<DarkenFade>();
    rt::registerClass<FullContainer>();
    rt::registerClass<FileUtils>();
    rt::registerClass<ModList>();
    rt::registerClass<adv::DialogueBox>();
    rt::registerClass<adv::ModUploadWindow>();
    registerEventNodes();
    registerAdvWindows();
    // The data loader, a room below, reads these two statics of the application.
    LoaderHost::install({.noWindowSkin = &AdvApp::no_ui, .elementBuilder = &AdvApp::getElement});
}

}  // namespace quonda::adv
