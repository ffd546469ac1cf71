// AdvApp: frame listeners and delayed calls.

#include <algorithm>
#include <vector>

#include "quonda/adv/AdvApp.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/InvokeLater.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::adv {

namespace {

// Whether a frame listener's answer ends it: null, false, or a number whose integer part is 0.
bool endsFrameListener(const rt::Dynamic& answer) {
    if (answer.isNull()) return true;
    if (answer.isBool()) return !answer.asBool();
    if (answer.isNumber()) return rt::doubleToInt(answer.asNumber()) == 0;
    return false;
}

// A frame listener: calls its function with the frame amount and takes itself off the
// application's list when the function's answer ends it.
class AdvFrameListener final : public rt::Function {
public:
    AdvFrameListener(rt::Ref<AdvApp> app, rt::String type, rt::Dynamic fn)
        : app_(std::move(app)), type_(std::move(type)), fn_(std::move(fn)) {}

    rt::Dynamic call(rt::Args args) override {
        rt::Ref<AdvFrameListener> keep(this);
        double amount = 0;
        if (!args.empty()) {
            if (auto* e = args[0].as<event::FloatEvent>()) amount = e->value;
        }
        const rt::Dynamic answer = rt::call(fn_, {rt::Dynamic(amount)});
        if (endsFrameListener(answer) && app_) app_->removeEventListener(type_, rt::Dynamic(this));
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

void AdvApp::addFrameListener(const rt::Callback& fn, bool enterFrame) {
    rt::String type(enterFrame ? event::Event::ENTER_FRAME : event::Event::UPDATE);
    addEventListener(type, rt::Dynamic(rt::make<AdvFrameListener>(rt::Ref<AdvApp>(this), type, fn)));
}

void AdvApp::invokeLater(const rt::Callback& fn, double frames, bool enterFrame) {
    addInvokeLater(rt::make<ui::InvokeLater>(fn, frames, enterFrame));
}

void AdvApp::addInvokeLater(const rt::Ref<ui::InvokeLater>& inv) {
    if (!inv) return;
    if (!invokes)
        invokes = rt::makeArray({rt::Dynamic(inv)});
    else
        invokes->items.push_back(rt::Dynamic(inv));
    inv->onRemoved = rt::makeFunction(
        [](rt::Args a) {
            removeInvokeLater(rt::argOr(a, 0));
            return rt::Dynamic();
        },
        1);
}

void AdvApp::removeInvokeLater(const rt::Dynamic& inv) {
    if (!invokes) return;
    auto& items = invokes->items;
    auto at = std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& x) { return rt::dynamicEquals(x, inv); });
    if (at != items.end()) items.erase(at);
}

void AdvApp::clearInvokes() {
    if (!invokes) return;
    // The list goes first, so the stops below find none to leave.
    // Walked on a copy: a stop's removal hook may change the list, which scripts reach by name.
    const std::vector<rt::Dynamic> kept = invokes->items;
    invokes = nullptr;
    for (const rt::Dynamic& item : kept) {
        if (auto* inv = item.as<ui::InvokeLater>()) inv->destroy();
    }
}

}  // namespace quonda::adv
