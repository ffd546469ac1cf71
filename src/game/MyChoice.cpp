/*
 * Puts a script hook in front of what the base choice window does with a selection. The
 * constructor passes layout, options and callbacks on to Choice and keeps the section, which
 * decides how optionText turns an option's name into the text the hook gets. onSelectName then
 * calls the hook first and the base second.
 */
#include "game/MyChoice.h"

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace game {

MyChoice::MyChoice(rt::Ref<quonda::ui::Container> container_, rt::Dynamic state_, rt::Dynamic buttonUI_,
                   rt::Dynamic section_, rt::Ref<rt::ArrayObj> options, rt::Ref<rt::ArrayObj> tooltipTexts,
                   rt::Ref<rt::ArrayObj> callbacks, int32_t width, int32_t count_, bool closeButton_, double halign_,
                   double valign_, int32_t cols)
    : Choice(std::move(container_), std::move(buttonUI_), section_.isString() ? section_.asString() : rt::String(),
             std::move(options), std::move(tooltipTexts), std::move(callbacks), width, count_, closeButton_, halign_,
             valign_, cols),
      state(std::move(state_)),
      section(section_.isString() ? section_ : rt::Dynamic()) {}

// Without a section the name itself is wrapped in a Static. Otherwise the title lookup goes first
// and the section is asked only when that gives null.
rt::Dynamic MyChoice::optionText(const rt::Dynamic& name) const {
    if (section.isNull() || name.isNull()) return rt::Dynamic(rt::make<quonda::common::mutable_::Static>(name));
    const rt::String id = rt::toText(name);
    rt::Dynamic text = quonda::common::Lang::getTextFromTitle(id, rt::Dynamic());
    if (text.isNull()) text = quonda::common::Lang::getText(section.asString(), id);
    return text;
}

void MyChoice::onSelectName(const rt::Dynamic& name, const rt::Dynamic& button) {
    // The hook or the base may drop the last outside reference to this window, and members are
    // still used after the hook returns.
    rt::Ref<MyChoice> keep(this);
    const rt::Ref<rt::StringMap> vars = quonda::data::ModHandler::vars;
    const rt::Dynamic hook = vars ? vars->get(rt::String("selectChoice")) : rt::Dynamic();
    if (!hook.isNull()) {
        const rt::Dynamic args[] = {rt::Dynamic(container), name, optionText(name)};
        rt::call(hook, rt::Args(args, 3));
    }
    Choice::onSelectName(name, button);
}

// The four defaults fill the trailing parameters closeButton, halign, valign and cols, so they
// must stay in step with the header.
void MyChoice::reflect(rt::ClassBuilder<MyChoice>& c) {
    c.name("_MyEventHandler.MyChoice")
        .parent<quonda::ui::Choice>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Ref<rt::ArrayObj>,
              rt::Ref<rt::ArrayObj>, rt::Ref<rt::ArrayObj>, int32_t, int32_t, bool, double, double, int32_t>(
            {rt::Dynamic(true), rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(1)})
        .field("state", &MyChoice::state)
        .field("section", &MyChoice::section)
        .method("onSelect", &MyChoice::onSelectName);
}

}  // namespace game
