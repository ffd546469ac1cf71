#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"
#include "runtime/StringMap.h"

namespace quonda::common::mutable_ {

// An observable text filled from a source text whose placeholders stand for fixed texts.
// The localisation builds it from a title and keeps that title in string_, which is then
// the template's text form while get answers the filled text.
class MutableTemplateStatic : public DerivedMutable {
    RT_CLASS(MutableTemplateStatic)
public:
    rt::Ref<Mutable> mutable_;
    rt::Ref<rt::StringMap> templates;
    rt::String string_;

    MutableTemplateStatic(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> templates);

    rt::Dynamic getValue() override;
    rt::String toString() override;

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
