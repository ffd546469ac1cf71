#include "quonda/ui/InvokeLater.h"

#include "quonda/Application.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

InvokeLater::InvokeLater(rt::Dynamic fn_, double frames_, bool enterFrame_)
    : fn(std::move(fn_)), frames(frames_), enterFrame(enterFrame_) {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) rt::nullObjectReference();
    const char* type = enterFrame ? event::Event::ENTER_FRAME : event::Event::UPDATE;
    app->addEventListener(rt::String(type), rt::bindMethod(this, &InvokeLater::onFrame), 1);
}

void InvokeLater::onFrame(const rt::Dynamic& e) {
    rt::Ref<InvokeLater> keep(this);
    const auto* frame = e.as<event::FloatEvent>();
    const double amount = frame ? frame->value : 0.0;
    if (frames > amount) {
        frames -= amount;
        return;
    }
    const rt::Dynamic callback = fn;
    destroy();
    rt::call(callback, rt::Args());
}

void InvokeLater::destroy() {
    // The application is looked up rather than kept: a kept link would make a cycle
    // through the listener that the collector cannot see.
    if (rt::Ref<Application> app = Application::getInstance()) {
        const rt::Dynamic self = rt::bindMethod(this, &InvokeLater::onFrame);
        app->removeEventListener(rt::String(event::Event::ENTER_FRAME), self);
        app->removeEventListener(rt::String(event::Event::UPDATE), self);
    }
    if (!onRemoved.isNull()) rt::call(onRemoved, {rt::Dynamic(this)});
}

void InvokeLater::reflect(rt::ClassBuilder<InvokeLater>& c) {
    c.name("com.brellwick.quonda.ui.InvokeLater")
        .ctor<rt::Dynamic, double, bool>({rt::Dynamic(false)})
        .field("fn", &InvokeLater::fn)
        .field("frames", &InvokeLater::frames)
        .field("enterFrame", &InvokeLater::enterFrame)
        .functionField("onRemoved", &InvokeLater::onRemoved)
        .method("onFrame", &InvokeLater::onFrame)
        .method("destroy", &InvokeLater::destroy);
}

}  // namespace quonda::ui
