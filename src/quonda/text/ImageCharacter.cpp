/*
 * Turns an image tag into a glyph that reserves room in the line and can make the image's display
 * object on demand. The constructor runs the script once and stores a closure in userData; each
 * call of that closure goes through makeImage, or makeNull when there is no image.
 */
#include "quonda/text/ImageCharacter.h"

#include <cmath>

#include "platform/Image.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/ElementParams.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::text {

using common::Font;
using eventscript::EventHandler;

// Heap-allocated and never freed, so the value stays usable while other statics are destroyed at
// exit.
rt::Dynamic& ImageCharacter::makeNull =
    *new rt::Dynamic(rt::makeFunction([](rt::Args) { return rt::Dynamic(rt::make<display::DisplayObject>()); }, 0));

rt::Dynamic& ImageCharacter::makeImage = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) {
        auto bitmap = rt::make<display::Bitmap>(rt::checkNotNull(rt::argOr(a, 0).as<platform::Image>()));
        ElementParams::dress(bitmap.get(), rt::toNumber(rt::argOr(a, 1)), rt::toNumber(rt::argOr(a, 2)),
                             rt::argOr(a, 3), rt::argOr(a, 4));
        return rt::Dynamic(bitmap);
    },
    5));

ImageCharacter::ImageCharacter(const rt::String& parameter, const rt::Ref<Font>& font_) : DisplayCharacter(font_) {
    const auto pieces = TileFormattedText::split(parameter.view(), ' ');
    rt::Ref<platform::Image> image;
    const rt::String source(pieces.empty() ? std::string() : pieces[0]);
    try {
        image = EventHandler::evalOrThrow(source, EventHandler::createVariables(), nullptr).asRef<platform::Image>();
    } catch (...) {
        // Whatever the script throws is reported and goes no further. The image stays null, so one
        // bad tag becomes a glyph of zero width and the rest of the text still lays out.
        EventHandler::reportScriptError(source);
    }
    if (!image) {
        // Looks makeNull up when called instead of capturing it, so a replacement also reaches
        // glyphs that already exist.
        userData = rt::makeFunction([](rt::Args) { return rt::call(makeNull, {}); }, 0);
        xadvance = 0;
        updateFont(font_, 0);
        return;
    }
    const ElementParams p = ElementParams::read(pieces, image->get_height());
    // The absolute value keeps the advance positive for a mirrored image: a scaleX of -2 on a
    // width of 16 advances 32.
    xadvance = std::fabs(p.scaleX) * image->get_width();
    // The closure holds the image and its parameters, so making another object does not run the
    // tag's script again.
    userData = rt::makeFunction(
        [image, p](rt::Args) {
            return rt::call(makeImage,
                            {rt::Dynamic(image), rt::Dynamic(p.scaleX), rt::Dynamic(p.scaleY), p.color, p.hsv});
        },
        0);
    updateFont(font_, p.height);
}

void ImageCharacter::reflect(rt::ClassBuilder<ImageCharacter>& c) {
    c.name("com.brellwick.quonda.text.ImageCharacter")
        .parent<DisplayCharacter>()
        .ctor<rt::String, rt::Ref<Font>>()
        .staticField("makeNull", &ImageCharacter::makeNull)
        .staticField("makeImage", &ImageCharacter::makeImage);
}

}  // namespace quonda::text
