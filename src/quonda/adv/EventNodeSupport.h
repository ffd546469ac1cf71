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

// The literal text of an attribute, or null.
rt::String text(const platform::Xml& element, const char* name);
// Whether the element has the attribute.
bool has(const platform::Xml& element, const char* name);
// Calls a method by name with the arguments, for an object a script may have made.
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
