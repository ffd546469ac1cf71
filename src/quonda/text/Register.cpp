#include "quonda/text/Register.h"

#include "quonda/text/Font.h"
#include "quonda/text/FontManager.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/ClassBuilder.h"

namespace quonda::text {

void registerClasses() {
    rt::registerClass<Font>();
    rt::registerClass<FontManager>();
    rt::registerClass<TextFormat>();
    rt::registerClass<TileFormattedText>();
}

}  // namespace quonda::text
