#pragma once

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A check mark that shows one of two drawables by an observable value (set when it reads
// as a non-zero integer), following the value while on a stage. It takes no input.
class Check : public lerp::LerpSprite {
    RT_CLASS(Check)
public:
    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Dynamic off;
    rt::Dynamic on;

    // A null value is "Null Object Reference".
    Check(const rt::Ref<common::mutable_::Mutable>& mutable_, rt::Dynamic off, rt::Dynamic on);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void update(event::Event* e);

private:
    display::Displayable* shown();
};

}  // namespace quonda::ui
