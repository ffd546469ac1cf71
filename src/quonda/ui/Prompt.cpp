#include "quonda/ui/Prompt.h"

#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::ui {

Prompt::Prompt(rt::Ref<Container> container_, rt::Dynamic text_, rt::Dynamic onYes_, rt::Dynamic onNo_,
               rt::Dynamic yesText_, rt::Dynamic noText_)
    : Window(std::move(container_)),
      text(std::move(text_)),
      onYes(std::move(onYes_)),
      onNo(std::move(onNo_)),
      yesText(std::move(yesText_)),
      noText(std::move(noText_)) {}

void Prompt::accept() {
    rt::Ref<Prompt> keep(this);
    doClose();
    const rt::Dynamic fn = asks() ? onYes : onNo;
    if (!fn.isNull()) rt::call(fn, rt::Args());
}

void Prompt::decline() {
    rt::Ref<Prompt> keep(this);
    doClose();
    if (!onNo.isNull()) rt::call(onNo, rt::Args());
}

rt::String Prompt::currentText() const {
    // An observable text answers getValue; a plain value is its own text.
    if (text.isObject() && rt::hasMember(text, "getValue")) return rt::toText(rt::callMethod(text, "getValue", {}));
    return rt::toText(text);
}

void Prompt::reflect(rt::ClassBuilder<Prompt>& c) {
    c.name("com.brellwick.quonda.ui.Prompt")
        .parent<Window>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("text", &Prompt::text)
        .functionField("onYes", &Prompt::onYes)
        .functionField("onNo", &Prompt::onNo)
        .field("yesText", &Prompt::yesText)
        .field("noText", &Prompt::noText)
        .method("asks", &Prompt::asks)
        .method("accept", &Prompt::accept)
        .method("decline", &Prompt::decline)
        .method("currentText", &Prompt::currentText);
}

}  // namespace quonda::ui
