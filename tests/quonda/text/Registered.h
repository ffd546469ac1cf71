#pragma once

#include "platform/Register.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/text/Register.h"
#include "quonda/ui/TextField.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::text::test {

// The classes markup scripts and text objects reach by name.
inline void registerTextTestClasses() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    platform::graphics4::registerClasses();
    common::registerClasses();
    common::mutable_::registerClasses();
    event::registerClasses();
    quonda::registerClasses();
    display::registerClasses();
    renderer::registerClasses();
    renderer::shader::registerClasses();
    text::registerClasses();
    // The text field is a clickable of the UI toolkit, registered with it in the game.
    rt::registerClass<ui::TextField>();
}

}  // namespace quonda::text::test
