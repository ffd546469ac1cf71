#pragma once

#include <string>

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"
#include "runtime/StringMap.h"

namespace quonda::common::mutable_ {

// An observable text filled from a source text ("Gold: {gold}") whose placeholders stand
// for observable values. It follows the source text only: the values are read afresh at
// each computation but their changes alone do not refresh it.
class MutableTemplate : public DerivedMutable {
    RT_CLASS(MutableTemplate)
public:
    rt::Ref<Mutable> mutable_;
    rt::Ref<rt::StringMap> templates;

    MutableTemplate(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> templates);

    rt::Dynamic getValue() override;

    // Replaces every occurrence of key in text, left to right without overlap. An empty key
    // occurs nowhere.
    static void replaceAll(std::string& text, std::string_view key, std::string_view replacement);
    // The source's text with each key of the map replaced, in the map's order, by the text
    // of its entry (nothing for null). With readValues the entries are observable values
    // and their current values are taken; otherwise the entries are the texts.
    static rt::Dynamic fill(rt::Ref<Mutable> source, rt::Ref<rt::StringMap> map, bool readValues);

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
