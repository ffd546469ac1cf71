#pragma once

#include "quonda/ui/OptionValue.h"

namespace quonda::ui {

// The game's language as a numbered option: option i is the i-th known language, its text
// the language's display name, red when the language was written for another version of
// the core data. Choosing one switches the language at once and records its id in the
// "settings" store under "language". It keeps nothing: every answer is read at the call.
class LanguageOption : public OptionValue {
    RT_CLASS(LanguageOption)
public:
    static constexpr int32_t CURRENT = 0xFFFFFF;
    static constexpr int32_t OUTDATED = 0xFF2222;

    LanguageOption();

    // -1 when the current language is not listed.
    int32_t getOption() override;
    void setOption(int32_t i) override;
    rt::Ref<common::mutable_::Mutable> optionToString(int32_t i) override;
    int32_t getColor(int32_t i) override;
    // On the "updated" event of the stored language entry.
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
};

}  // namespace quonda::ui
