#include "quonda/console/MyTextField.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::console {

namespace {

constexpr int32_t kUp = 38;
constexpr int32_t kDown = 40;

}  // namespace

// White text on no background of its own: the console's shows through.
MyTextField::MyTextField(const rt::Dynamic& container, double width, const rt::Dynamic& onUp_)
    : ui::TextField(container, width, rt::String(""), 0, DeveloperConsole::TXT_HT, DeveloperConsole::WHITE, 0,
                    DeveloperConsole::font().asRef<common::mutable_::Mutable>()),
      onUp(onUp_) {}

MyTextField::~MyTextField() = default;

bool MyTextField::keyDown(int32_t keyCode) {
    if (keyCode == kUp || keyCode == kDown) {
        if (!onUp.isNull()) rt::call(onUp, {rt::Dynamic(keyCode == kUp)});
        return true;
    }
    return TextField::keyDown(keyCode);
}

void MyTextField::reflect(rt::ClassBuilder<MyTextField>& c) {
    c.name("com.brellwick.quonda._DeveloperConsole.MyTextField")
        .parent<ui::TextField>()
        .functionField("onUp", &MyTextField::onUp)
        .method("keyDown", &MyTextField::keyDown);
}

}  // namespace quonda::console
