#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Function.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace quonda::adv::nodes {

// Classes of the window, transition and presentation layers that the event nodes build by
// their registered names, with the arguments their constructors take.
inline constexpr std::string_view kChoice = "com.brellwick.quonda.ui.Choice";
inline constexpr std::string_view kDialogueBox = "com.brellwick.quonda.ui.DialogueBox";
inline constexpr std::string_view kCountWindow = "com.brellwick.quonda.ui.CountWindow";
inline constexpr std::string_view kPrompt = "com.brellwick.quonda.ui.Prompt";
inline constexpr std::string_view kAdvXMLWindow = "com.brellwick.quonda.adv.AdvXMLWindow";
inline constexpr std::string_view kXMLWindow = "com.brellwick.quonda.ui.XMLWindow";
inline constexpr std::string_view kWait = "com.brellwick.quonda.transition.Wait";
inline constexpr std::string_view kLerpModal = "com.brellwick.quonda.transition.LerpModal";
inline constexpr std::string_view kFadeOut = "com.brellwick.quonda.transition.FadeOut";
inline constexpr std::string_view kTooltip = "com.brellwick.quonda.ui.Tooltip";
inline constexpr std::string_view kPopup = "com.brellwick.quonda.ui.Popup";
inline constexpr std::string_view kLang = "com.brellwick.quonda.Lang";

// A function value whose body reaches the values it keeps through `held`: the collector
// sees them, so a callback that holds its handler (which holds the callback through a
// window or a timer) is reclaimed with it. The body must capture no object references.
class HeldFunction final : public rt::Function {
public:
    using Body = std::function<rt::Dynamic(rt::Args, const std::vector<rt::Dynamic>&)>;
    HeldFunction(std::vector<rt::Dynamic> held, Body body, int arity)
        : held_(std::move(held)), size_(held_.size()), body_(std::move(body)), arity_(arity) {}
    rt::Dynamic call(rt::Args args) override;
    int arity() const override { return arity_; }
    void traverse(rt::Tracer& t) override;
    void clearReferences() override { held_.clear(); }

private:
    std::vector<rt::Dynamic> held_;
    size_t size_;  // a function whose references were cleared does nothing
    Body body_;
    int arity_;
};

rt::Dynamic held(std::initializer_list<rt::Dynamic> values, HeldFunction::Body body, int arity = 0);

// A new instance of the class registered under the name; null while it is not registered
// or while its constructor does not take these arguments.
rt::Dynamic makeInstance(std::string_view className, std::initializer_list<rt::Dynamic> args);
// Calls a static operation of a registered class; null while the class or operation is missing.
rt::Dynamic callStatic(std::string_view className, std::string_view member, std::initializer_list<rt::Dynamic> args);
// Whether the value is an instance of the class registered under the name.
bool isInstance(const rt::Dynamic& value, std::string_view className);
// The literal text of an attribute, or null.
rt::String text(const platform::Xml& element, const char* name);
// Whether the element has the attribute.
bool has(const platform::Xml& element, const char* name);
// Calls a method by name with the arguments.
rt::Dynamic call(const rt::Dynamic& object, std::string_view method, std::initializer_list<rt::Dynamic> args = {});
// Whether the attribute's literal text is exactly `value`.
bool textIs(const platform::Xml& element, const char* name, std::string_view value);
// A record with one field per attribute of the element, holding the attribute's text.
rt::Dynamic attributeRecord(const platform::Xml& element);
// The first child element of that name, or null.
rt::Ref<platform::Xml> firstChild(const platform::Xml& element, const char* name);
// Whether two local states are the same (both null counts as the same).
bool sameState(const rt::Dynamic& a, const rt::Dynamic& b);

// The class value of a keyframe kind, as the tween tracks key them.
template <class K>
rt::Dynamic keyframeClass() {
    return K::staticClassInfo()->classValue();
}

}  // namespace quonda::adv::nodes
