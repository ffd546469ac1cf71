#include "quonda/ui/Preloader.h"

#include "quonda/Application.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::ui {

namespace {
constexpr const char* kLoaded = "loaded";
}

Preloader::Preloader() {
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(rt::String(kLoaded), rt::bindMethod(this, &Preloader::onLoaded));
}

void Preloader::onLoaded(const rt::Dynamic&) {
    rt::Ref<Preloader> keep(this);
    complete = true;
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String(kLoaded), rt::bindMethod(this, &Preloader::onLoaded));
    remove();
}

void Preloader::reflect(rt::ClassBuilder<Preloader>& c) {
    c.name("com.brellwick.quonda.ui.Preloader")
        .parent<display::DisplayObjectContainer>()
        .ctor<>()
        .fieldReadOnly("complete", &Preloader::complete)
        .method("onLoaded", &Preloader::onLoaded);
}

}  // namespace quonda::ui
