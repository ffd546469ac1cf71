#include "quonda/ui/Window.h"

#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

Window::Window(rt::Ref<Container> container_) : container(std::move(container_)) {}

void Window::show(int32_t layer) {
    rt::checkNotNull(container.get())->addDisplay(rt::Dynamic(this), layer, false);
    init();
}

void Window::close() {
    doClose();
}

void Window::doClose() {
    if (closed) return;
    closed = true;
    rt::Ref<Window> keep(this);
    remove();
    destroy();
    if (!onClose.isNull()) rt::call(onClose, rt::Args());
}

void Window::reflect(rt::ClassBuilder<Window>& c) {
    c.name("com.brellwick.quonda.ui.Window")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>>({rt::Dynamic()})
        .field("container", &Window::container)
        .functionField("onClose", &Window::onClose)
        .fieldReadOnly("closed", &Window::closed)
        .method("isAccessible", &Window::isAccessible)
        .method("show", &Window::show, {rt::Dynamic(WINDOW_LAYER)})
        .method("init", &Window::init)
        .method("destroy", &Window::destroy)
        .method("close", &Window::close)
        .method("doClose", &Window::doClose);
}

}  // namespace quonda::ui
