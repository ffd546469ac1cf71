#include "quonda/adv/AdvApp.h"

#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::adv {

namespace {

// A frame listener: calls its function with the frame amount and takes itself off the
// application's list when the function answers null, false or 0.
class FrameListener final : public rt::Function {
public:
    FrameListener(rt::Ref<AdvApp> app, rt::String type, rt::Dynamic fn)
        : app_(std::move(app)), type_(std::move(type)), fn_(std::move(fn)) {}

    rt::Dynamic call(rt::Args args) override {
        rt::Ref<FrameListener> keep(this);
        double amount = 0;
        if (!args.empty()) {
            if (auto* e = args[0].as<event::FloatEvent>()) amount = e->value;
        }
        rt::Dynamic result = rt::call(fn_, {rt::Dynamic(amount)});
        const bool stop =
            result.isNull() || (result.isBool() && !result.asBool()) || (result.isNumber() && result.asNumber() == 0);
        if (stop && app_) app_->removeEventListener(type_, rt::Dynamic(this));
        return rt::Dynamic();
    }
    void traverse(rt::Tracer& t) override {
        t(app_);
        t(fn_);
    }
    void clearReferences() override {
        app_ = nullptr;
        fn_ = rt::Dynamic();
    }

private:
    rt::Ref<AdvApp> app_;
    rt::String type_;
    rt::Dynamic fn_;
};

}  // namespace

AdvApp::AdvApp() = default;

void AdvApp::addFrameListener(const rt::Dynamic& fn, bool enterFrame) {
    rt::String type(enterFrame ? event::Event::ENTER_FRAME : event::Event::UPDATE);
    addEventListener(type, rt::Dynamic(rt::make<FrameListener>(rt::Ref<AdvApp>(this), type, fn)));
}

rt::Dynamic AdvApp::accessVar(const rt::Dynamic& value) {
    return value;
}

void AdvApp::reflect(rt::ClassBuilder<AdvApp>& c) {
    c.name("com.brellwick.quonda.adv.AdvApp")
        .parent<Application>()
        .method("addFrameListener", &AdvApp::addFrameListener, {rt::Dynamic(true)})
        .method("accessVar", &AdvApp::accessVar);
}

}  // namespace quonda::adv
