/*
 * Runs the generators one after another on the same output folder, loading the font once and
 * sharing it.
 */
#include "ContentGenerator.h"

#include "EffectSheet.h"
#include "FontBaker.h"
#include "FontFace.h"
#include "GroundSheet.h"
#include "ItemIcons.h"
#include "KeySheet.h"
#include "IconImage.h"
#include "LogoImage.h"
#include "MaterialTextures.h"
#include "ModelColours.h"
#include "SceneImages.h"
#include "WidgetSheet.h"

namespace content {

void ContentGenerator::run(OutputFolder& out, const std::string& fontFile) {
    const FontFace face(fontFile);
    FontBaker::bake(face, "DejaVu Sans", out, "fonts", FONT_NAME);
    // Must come before the item icons, logo and icon image, which take these materials as input;
    // an exception from any step leaves the later ones unrun.
    const auto materials = MaterialTextures::generate(out);
    GroundSheet::generate(out);
    SceneImages::generate(out);
    ModelColours::generate(out);
    ItemIcons::generate(materials, out);
    EffectSheet::generate(out);
    KeySheet::generate(face, out);
    WidgetSheet::generate(out);
    LogoImage::generate(face, materials, out);
    IconImage::generate(materials, out);
}

}  // namespace content
