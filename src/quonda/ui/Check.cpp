/*
 * Shows one of two drawables according to whether an observable value reads as a non-zero integer.
 * It listens for the value's "updated" event between init and destroy, and each event picks the
 * drawable again through update.
 */
#include "quonda/ui/Check.h"

#include <utility>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Displayable.h"
#include "quonda/event/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {
bool isSet(Mutable* m) {
    return m && rt::toInt(m->get()) != 0;
}
}  // namespace

// The base is built before the members, so off_ and on_ are read there before they are moved from;
// a null value throws at that point too.
Check::Check(const rt::Ref<Mutable>& value, rt::Dynamic off_, rt::Dynamic on_)
    : LerpSprite((isSet(rt::checkNotNull(value.get())) ? on_ : off_).as<display::Displayable>()),
      mutable_(value),
      off(std::move(off_)),
      on(std::move(on_)) {}

display::Displayable* Check::shown() {
    return (isSet(mutable_.get()) ? on : off).as<display::Displayable>();
}

void Check::init(event::Event* e) {
    LerpSprite::init(e);
    if (mutable_) mutable_->addEventListener(rt::String("updated"), rt::bindMethod(this, &Check::update));
    // Changes made while it was not listening went unnoticed, so the drawable is brought up to
    // date here.
    update(nullptr);
}

void Check::destroy(event::Event* e) {
    LerpSprite::destroy(e);
    if (mutable_) mutable_->removeEventListener(rt::String("updated"), rt::bindMethod(this, &Check::update));
}

void Check::update(event::Event*) {
    set_displayable(shown());
}

void Check::reflect(rt::ClassBuilder<Check>& c) {
    using C = Check;
    c.name("com.brellwick.quonda.ui.Check")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Mutable>, rt::Dynamic, rt::Dynamic>()
        .field("mutable", &C::mutable_)
        .field("off", &C::off)
        .field("on", &C::on)
        .method("init", &C::init)
        .method("destroy", &C::destroy)
        .method("update", &C::update);
}

}  // namespace quonda::ui
