#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace quonda::console {

// One entry of the developer console's log: its lines (trimmed, the later ones indented,
// long ones cut) with the colour of the first line and of the rest. It knows nothing of
// the console and can be filled before any console exists.
class LogItem : public rt::RefObj {
    RT_CLASS(LogItem)
public:
    static constexpr int32_t kMaxLineChars = 200;

    rt::Ref<rt::ArrayObj> lines = rt::makeArray();
    int32_t color = 0;
    int32_t secondColor = 0;

    explicit LogItem(const rt::String& text = rt::String(), int32_t color = static_cast<int32_t>(0xFFFFFFFFu));

    // Appends the lines of text: each piece between line feeds is trimmed; blank pieces
    // are dropped; every line but an entry's very first is indented by four spaces; a
    // line of more than 200 characters is cut to 200 unless it is bracketed ("[...]").
    void add(const rt::String& text, bool first = false);
    int32_t getLineCount() const { return lines ? lines->length() : 0; }
};

}  // namespace quonda::console
