/*
 * Shows asset loading as a progress bar that is given a new target on each frame. The constructor
 * builds the bar, init and destroy tie the listener for the application's "loaded" event to the
 * time on stage, and complete removes the screen when that event arrives.
 */
#include "quonda/ui/Preloader.h"

#include <algorithm>

#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/data/ModHandler.h"
#include "quonda/ui/ProgressBar.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::ui {

using app::Application;
using data::ModHandler;

namespace {
const rt::String& loaded() {
    static const rt::String s("loaded");
    return s;
}
}  // namespace

Preloader::Preloader() : LerpSprite(nullptr) {
    progress = createProgressBar();
    addChild(progress.get());
}

rt::Ref<ProgressBar> Preloader::createProgressBar() {
    // Must run before unknown_progress is read, because the bar's constructor throws on a null
    // skin.
    ModHandler::ensureFallbackSkins();
    return rt::make<ProgressBar>(500, 30, ModHandler::unknown_progress, 0xFF0000, 0);
}

double Preloader::loadedFraction() {
    // Taking the larger count keeps the bar from filling too early: with 40 and 50 requests and 25
    // complete, the fraction is 25 / 50 = 0.5.
    const int32_t total = std::max(ModHandler::requests, common::Assets::requests);
    if (total <= 0) return 0;
    return static_cast<double>(common::Assets::requests_complete) / total;
}

void Preloader::advanceFrame(double frames) {
    rt::Ref<Preloader> keep(this);
    // Read before the base class advances, so a request that completes during that call shows from
    // the next frame on.
    const double f = loadedFraction();
    LerpSprite::advanceFrame(frames);
    // The local reference keeps the bar alive through the call even if the field is replaced
    // meanwhile.
    if (rt::Ref<ProgressBar> bar = progress) bar->setProgress(f, 5);
}

void Preloader::init(event::Event* e) {
    LerpSprite::init(e);
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(loaded(), rt::bindMethod(this, &Preloader::complete));
}

void Preloader::destroy(event::Event* e) {
    LerpSprite::destroy(e);
    // Mirrors init with an equal binding; without it the application would keep calling a
    // preloader that has left the stage.
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(loaded(), rt::bindMethod(this, &Preloader::complete));
}

void Preloader::complete(event::Event*) {
    rt::Ref<Preloader> keep(this);
    // A preloader that is already off its parent has nothing to remove.
    if (parent) remove();
}

void Preloader::reflect(rt::ClassBuilder<Preloader>& c) {
    using P = Preloader;
    c.name("com.brellwick.quonda.ui.Preloader")
        .parent<lerp::LerpSprite>()
        .ctor<>()
        .field("progress", &P::progress)
        .method("createProgressBar", &P::createProgressBar)
        .method("advanceFrame", &P::advanceFrame)
        .method("init", &P::init)
        .method("destroy", &P::destroy)
        .method("complete", &P::complete);
}

}  // namespace quonda::ui
