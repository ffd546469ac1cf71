#pragma once

// The text classes that widget faces are made of, registered so that the collector sees
// inside them. The font manager stays out: the skin tests put a fake one in its place.

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/RevealText.h"
#include "quonda/text/Text.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui::test {

inline void registerTextKinds() {
    using namespace quonda::text;
    rt::registerClass<common::Font>();
    rt::registerClass<common::Character>();
    rt::registerClass<common::CharacterPos>();
    rt::registerClass<CharacterPlacer>();
    rt::registerClass<WrapCharacterPlacer>();
    rt::registerClass<LineCharacterPlacer>();
    rt::registerClass<Text>();
    rt::registerClass<TextDisplayable>();
    rt::registerClass<MutableTextDisplayable>();
    rt::registerClass<TextFormat>();
    rt::registerClass<FormattedTextDisplayable>();
    rt::registerClass<FormattedText>();
    rt::registerClass<TileFormattedText>();
    rt::registerClass<Line>();
}

}  // namespace quonda::ui::test
