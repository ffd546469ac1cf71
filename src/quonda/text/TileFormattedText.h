#pragma once

#include "runtime/Class.h"

namespace quonda::text {

// Formatted text with markup. For now only its caches' reset, which a data reload calls so
// that texts made from the old data are laid out again; there are no caches yet.
class TileFormattedText : public rt::RefObj {
    RT_CLASS(TileFormattedText)
public:
    static void reset();

private:
    TileFormattedText() = default;
};

}  // namespace quonda::text
