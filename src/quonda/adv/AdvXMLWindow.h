#pragma once

#include <cstdint>

#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"
#include "script/Expr.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {
class Button;
class ClickableHandler;
}  // namespace quonda::ui

namespace quonda::adv {

// The game-level XML window. Beside the content of an XML window it runs the script events
// of its definition at the points of its life ("onInit", "added", "onOpened", "onFrame",
// "onUpdate", "onTextComplete", "emptySelect", "onCancel", "onClose", "removed"), lets the
// cancel script keep it open, clicks the buttons bound to control actions when those
// actions are released, and knows the adventure elements button, buttonGroup, hide, input
// and spinner and the item scripts of list renderers.
class AdvXMLWindow : public ui::XMLWindow {
    RT_CLASS(AdvXMLWindow)
public:
    // Action name -> the button its release clicks.
    rt::Ref<rt::StringMap> buttonKeys;
    // The first "onFrame" script as a tree in its script form, or null.
    rt::Dynamic onFrame;
    // The locals of the "onFrame" script ("this": the window), or null.
    rt::Ref<script::Locals> scriptLocals;

    AdvXMLWindow(const rt::Ref<ui::Container>& container, const rt::Dynamic& ui, const rt::Ref<eventscript::IXml>& xml,
                 const rt::Dynamic& params, bool animate, const rt::Ref<rt::StringMap>& vars,
                 const rt::Ref<script::Locals>& locals, bool modal = true);

    // Runs the definition's children named name as one event script with this window as
    // "this" (and localName set to localValue when given); onComplete when it ends.
    void runEvent(const rt::String& name, const rt::Dynamic& onComplete = rt::Dynamic(),
                  const rt::String& localName = rt::String(), const rt::Dynamic& localValue = rt::Dynamic());
    // The controls' "release": clicks the button bound to the released action.
    void press(event::Event* e);
    void checkClose();
    void checkCancel();

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void advanceFrame(double amount) override;
    void onOpened() override;
    void close() override;
    void onEmptySelect() override;
    void onCancel() override;
    bool canSelect(ui::Clickable* clickable) override;
    void update() override;
    rt::Dynamic createHandler(const rt::Dynamic& container, const rt::Dynamic& element,
                              const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    void revealTextComplete(const rt::Dynamic& text) override;
    void addElement(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                    const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements) override;
    void createListButton(const rt::Dynamic& button, const rt::Dynamic& element, const rt::Dynamic& item) override;

    // The focus handler of the window (button groups select themselves through it).
    rt::Ref<ui::ClickableHandler> focusHandler();
    // addBasicElement of this window as a function value: the element factory of buttons.
    rt::Dynamic elementFactory();

    // ---- XML buttons ------------------------------------------------------------------------
    // The button of a "button" element: a disabled picture, a static button, a compound
    // button of the nested "button" children, or a plain button; wired by createButton.
    static rt::Dynamic buttonFromXml(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& xml,
                                     const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                     const rt::Dynamic& factory, const rt::Dynamic& window,
                                     const rt::Ref<rt::StringMap>& buttonKeys);
    // Gives a button its script events and content; answers the button's variable map.
    static rt::Ref<rt::StringMap> createButton(const rt::Dynamic& container, const rt::Dynamic& factory,
                                               const rt::Dynamic& button, const rt::Ref<eventscript::IXml>& xml,
                                               const rt::Ref<rt::StringMap>& vars,
                                               const rt::Ref<script::Locals>& locals, const rt::Dynamic& window);
    // The label of a button element ("text"/"section", with "tile" in front), or null.
    static rt::Ref<common::mutable_::Mutable> parseButtonText(const rt::Ref<eventscript::IXml>& xml,
                                                              const rt::Ref<rt::StringMap>& vars,
                                                              const rt::Ref<script::Locals>& locals);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // Stores the fields and makes the window without content; build(ui) completes it, so a
    // subclass's element handling builds the content (see XMLWindow).
    AdvXMLWindow(Deferred, const rt::Ref<ui::Container>& container, const rt::Ref<eventscript::IXml>& xml,
                 const rt::Dynamic& params, bool animate, const rt::Ref<rt::StringMap>& vars,
                 const rt::Ref<script::Locals>& locals, bool modal);
    // Builds the content, then runs "onInit" and reads the window's scale and "onFrame".
    void build(const rt::Dynamic& ui);

private:
    bool animate_ = true;
    // The native tree of onFrame and the value it was read from.
    script::ExprPtr onFrameTree_;
    rt::Dynamic onFrameSource_;

    bool canSelectByName(const rt::Dynamic& clickable) { return canSelect(clickable.as<ui::Clickable>()); }
    void addHide(const rt::Ref<eventscript::IXml>& xml, const rt::Ref<rt::StringMap>& vars,
                 const rt::Ref<script::Locals>& locals);
    rt::Dynamic makeInput(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& xml,
                          const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    rt::Dynamic makeSpinner(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& xml,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
};

}  // namespace quonda::adv
