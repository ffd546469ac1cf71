/*
 * Passes each request for a skin or drawable factory to the matching function pointer in the Hooks
 * table that install() overwrites as a whole. Every pointer is tested on its own, so a table with
 * only some entries filled still works and the rest give their fallback. The table is fetched
 * again on each call, so a later install() takes effect from the next call on.
 */
#include "quonda/data/SkinMakers.h"

#include "platform/Xml.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/StringMap.h"

namespace quonda::data {

// incAlpha defaults to false in the header, so a caller with 0x80FF0000 that wants the 0x80 used
// has to pass true.
rt::Dynamic SkinMakers::solid(int32_t color, bool incAlpha) {
    return hooks().solid ? hooks().solid(color, incAlpha) : rt::Dynamic();
}

rt::Dynamic SkinMakers::defaultButton(const rt::Dynamic& bg, const rt::Dynamic& hover, double height) {
    return hooks().defaultButton ? hooks().defaultButton(bg, hover, height) : rt::Dynamic();
}

rt::Dynamic SkinMakers::defaultScroll() {
    return hooks().defaultScroll ? hooks().defaultScroll() : rt::Dynamic();
}

rt::Dynamic SkinMakers::defaultProgress(const rt::Dynamic& bg, const rt::Dynamic& progress) {
    return hooks().defaultProgress ? hooks().defaultProgress(bg, progress) : rt::Dynamic();
}

rt::Dynamic SkinMakers::rect(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars) {
    return hooks().rect ? hooks().rect(element, vars) : rt::Dynamic();
}

rt::Dynamic SkinMakers::knob(Rect* outer, double top, double midSt, double midEnd, double bottom) {
    return hooks().knob ? hooks().knob(outer, top, midSt, midEnd, bottom) : rt::Dynamic();
}

rt::Dynamic SkinMakers::stretch(Rect* outer, Rect* inner, Rect* center, int32_t repeat, int32_t include) {
    return hooks().stretch ? hooks().stretch(outer, inner, center, repeat, include) : rt::Dynamic();
}

rt::Dynamic SkinMakers::alphaStretch(Rect* outer, Rect* inner, Rect* center,
                                     const rt::Ref<common::mutable_::Mutable>& alpha, int32_t repeat, int32_t include) {
    return hooks().alphaStretch ? hooks().alphaStretch(outer, inner, center, alpha, repeat, include) : rt::Dynamic();
}

// A maker without its hook answers null, so its result can be passed here unchecked. Only the
// factory is tested: a null image still reaches the hook.
void SkinMakers::setSheet(const rt::Dynamic& factory, const rt::Dynamic& image) {
    if (!factory.isNull() && hooks().setSheet) hooks().setSheet(factory, image);
}

// The fallback 0 has no flag bit set.
int32_t SkinMakers::parseRepeat(const rt::String& text) {
    return hooks().parseRepeat ? hooks().parseRepeat(text) : 0;
}

rt::Dynamic SkinMakers::buttonSkin(const rt::Ref<platform::Xml>& element) {
    return hooks().buttonSkin ? hooks().buttonSkin(element) : rt::Dynamic();
}

rt::Dynamic SkinMakers::scrollSkin(const rt::Ref<platform::Xml>& element) {
    return hooks().scrollSkin ? hooks().scrollSkin(element) : rt::Dynamic();
}

rt::Dynamic SkinMakers::progressSkin(const rt::Ref<platform::Xml>& element) {
    return hooks().progressSkin ? hooks().progressSkin(element) : rt::Dynamic();
}

}  // namespace quonda::data
