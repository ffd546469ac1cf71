#pragma once

// What the console's tests and benchmarks share: the classes it reaches by name, and a font.

#include <string>

#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/adv/Register.h"
#include "quonda/common/Font.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/Register.h"
#include "quonda/text/Register.h"
#include "quonda/ui/Register.h"
#include "runtime/Register.h"
#include "runtime/String.h"

namespace quonda::test {

// The window toolkit, the tweens, the text and the whole-window container of the
// application base, in their start-up order.
inline void registerConsoleClasses() {
    rt::registerRuntimeClasses();
    event::registerClasses();
    common::mutable_::registerClasses();
    common::registerClasses();
    quonda::registerClasses();
    display::registerClasses();
    lerp::registerClasses();
    lerp::keyframe::registerClasses();
    controls::registerClasses();
    text::registerClasses();
    ui::registerClasses();
    adv::registerClasses();
}

// A font of every printable ASCII character, 8 x 10 pixels each on a line of 14, so that
// texts measure as they would on screen. Every glyph is the same cell at the page's corner:
// without a page image it draws nothing, over a solid page each glyph is a solid block.
inline rt::Ref<common::Font> asciiFont() {
    std::string xml =
        "<font><info face='Test' size='14'/><common lineHeight='14' base='11'/>"
        "<pages><page id='0' file='page.png'/></pages><chars>";
    for (int c = 33; c < 127; ++c)
        xml += "<char id='" + std::to_string(c) +
               "' x='0' y='0' width='8' height='10' xoffset='0' yoffset='0' xadvance='9' page='0'/>";
    xml += "<char id='32' x='0' y='0' width='0' height='0' xoffset='0' yoffset='0' xadvance='5' page='0'/>";
    return rt::make<common::Font>(platform::Xml::parse(rt::String(xml + "</chars></font>"))->firstElement(),
                                  rt::String("fonts/test.xml"));
}

}  // namespace quonda::test
