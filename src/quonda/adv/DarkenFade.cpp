#include "quonda/adv/DarkenFade.h"

#include "quonda/adv/AdvApp.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::adv {

DarkenFade::DarkenFade(rt::Dynamic f, double darken, double hold, double fade)
    : func(std::move(f)), darkenFrames(darken), holdFrames(hold), fadeFrames(fade) {}

rt::Ref<DarkenFade> DarkenFade::screen(const rt::Dynamic& func, double frames) {
    auto fade = rt::make<DarkenFade>(func, frames, 0.0, frames);
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    if (!app) {
        fade->callDark();
        fade->elapsed = fade->darkenFrames + fade->fadeFrames;
        return fade;
    }
    rt::Ref<DarkenFade> keep = fade;
    app->addFrameListener(
        rt::makeFunction([keep](rt::Args a) { return rt::Dynamic(keep->step(rt::argOr(a, 0).asNumber())); }, 1), true);
    return fade;
}

namespace {

// Frame amounts are sums of clock differences; a sum a hair below a whole frame count
// still reaches it.
constexpr double kFrameSlack = 1e-6;

}  // namespace

bool DarkenFade::isDone() const {
    return called && elapsed + kFrameSlack >= darkenFrames + holdFrames + fadeFrames;
}

bool DarkenFade::step(double amount) {
    if (isDone()) return false;
    elapsed += amount > 0 ? amount : 0;
    if (!called && elapsed + kFrameSlack >= darkenFrames) callDark();
    return !isDone();
}

// The function may end the game or change the screen; the fade goes on either way.
void DarkenFade::callDark() {
    called = true;
    const rt::Dynamic f = func;
    func = rt::Dynamic();
    if (!f.isNull()) rt::call(f, rt::Args());
}

void DarkenFade::reflect(rt::ClassBuilder<DarkenFade>& c) {
    c.name("com.brellwick.quonda.adv.DarkenFade")
        .ctor<rt::Dynamic, double, double, double>()
        .field("func", &DarkenFade::func)
        .field("darkenFrames", &DarkenFade::darkenFrames)
        .field("holdFrames", &DarkenFade::holdFrames)
        .field("fadeFrames", &DarkenFade::fadeFrames)
        .field("elapsed", &DarkenFade::elapsed)
        .staticMethod("screen", &DarkenFade::screen)
        .method("step", &DarkenFade::step);
}

}  // namespace quonda::adv
