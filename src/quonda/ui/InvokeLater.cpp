#include "quonda/ui/InvokeLater.h"

#include "quonda/app/Application.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

InvokeLater::InvokeLater(rt::Dynamic onComplete_, double frames_, bool paused) : onComplete(std::move(onComplete_)) {
    frames = frames_;
    rt::Ref<Application> app = Application::getInstance();
    if (!app) rt::nullObjectReference();
    const rt::String& type = paused ? event::Event::enterFrameType() : event::Event::updateType();
    app->addEventListener(type, rt::bindMethod(this, &InvokeLater::handle_frame), 1);
}

void InvokeLater::handle_frame(event::Event* e) {
    rt::Ref<InvokeLater> keep(this);
    const auto* frame = dynamic_cast<event::FloatEvent*>(e);
    const double amount = frame ? frame->value : 0.0;
    if (frames > amount) {
        frames -= amount;
        return;
    }
    const rt::Dynamic callback = onComplete;
    destroy();
    // A call made without a function has nothing left to do once it stopped listening.
    if (!callback.isNull()) rt::call(callback, rt::Args());
}

void InvokeLater::destroy() {
    // The application is looked up rather than kept: a kept link would make a cycle
    // through the listener that the collector cannot see.
    if (rt::Ref<Application> app = Application::getInstance()) {
        const rt::Dynamic self = rt::bindMethod(this, &InvokeLater::handle_frame);
        app->removeEventListener(event::Event::enterFrameType(), self);
        app->removeEventListener(event::Event::updateType(), self);
    }
    if (!onRemoved.isNull()) rt::call(onRemoved, {rt::Dynamic(this)});
}

void InvokeLater::reflect(rt::ClassBuilder<InvokeLater>& c) {
    c.name("com.brellwick.quonda.ui.InvokeLater")
        .ctor<rt::Dynamic, double, bool>({rt::Dynamic(false)})
        .functionField("onComplete", &InvokeLater::onComplete)
        .field("frames", &InvokeLater::frames)
        .functionField("onRemoved", &InvokeLater::onRemoved)
        .method("handle_frame", &InvokeLater::handle_frame)
        .method("destroy", &InvokeLater::destroy);
}

}  // namespace quonda::ui
