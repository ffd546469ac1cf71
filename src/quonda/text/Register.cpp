/*
 * Makes the text classes known to the script runtime in one call, together with the font and
 * character classes from quonda::common that they work with. The list is flat and has no
 * conditions, so a class left out of it is simply not registered here. Line, Pause and
 * LineCharacterPlacer have their reflect functions in RevealText.cpp, next to RevealText.
 */
#include "quonda/text/Register.h"

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/DisplayCharacter.h"
#include "quonda/text/FontShader2D.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/FormattedTextHandler.h"
#include "quonda/text/ImageCharacter.h"
#include "quonda/text/KeyCharacter.h"
#include "quonda/text/LinkCharacter.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/RevealText.h"
#include "quonda/text/Text.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileCharacter.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/text/TileRevealText.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;
using common::FontManager;

void registerClasses() {
    rt::registerClass<text::FontShader2D>();
    rt::registerClass<Font>();
    // Character comes ahead of LinkCharacter, which derives from it.
    rt::registerClass<Character>();
    rt::registerClass<LinkCharacter>();
    rt::registerClass<DisplayCharacter>();
    rt::registerClass<ImageCharacter>();
    rt::registerClass<TileCharacter>();
    rt::registerClass<KeyCharacter>();
    rt::registerClass<FontManager>();
    rt::registerClass<CharacterPos>();
    rt::registerClass<CharacterPlacer>();
    rt::registerClass<WrapCharacterPlacer>();
    // Its reflect function names WrapCharacterPlacer as parent, which is registered just before
    // it.
    rt::registerClass<LineCharacterPlacer>();
    rt::registerClass<Text>();
    rt::registerClass<TextDisplayable>();
    rt::registerClass<MutableTextDisplayable>();
    // Goes through its own static function rather than rt::registerClass, as it is registered as
    // an interface.
    FormattedTextHandler::registerInterface();
    rt::registerClass<TextFormat>();
    rt::registerClass<FormattedTextDisplayable>();
    rt::registerClass<FormattedText>();
    rt::registerClass<TileFormattedText>();
    rt::registerClass<Line>();
    rt::registerClass<Pause>();
    rt::registerClass<RevealText>();
    rt::registerClass<TileRevealText>();
}

}  // namespace quonda::text
