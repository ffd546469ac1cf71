#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
class Xml;
}  // namespace platform

namespace quonda::common {

class ImageData;

// Loads files by path through the platform's loader and hands each result to a
// one-argument callback, null meaning failure. Images, fonts, keyboard layouts and sounds
// are cached by path for the whole run: one load per path, requests for a loading path
// join it, requests for a loaded path are answered at once. Data and text are loaded
// afresh each time. Every load counts in requests and requests_complete so that the data
// loader can wait until everything it caused has arrived. Main thread only; a holder of
// statics.
class Assets : public rt::RefObj {
    RT_CLASS(Assets)
public:
    // The most a text file (a mod's description, a data file it includes, a font's or a
    // keyboard's description) may hold: texts are read and parsed whole, so a larger one is
    // refused unread, with a line that names it, and loads as a missing file does.
    static constexpr uintmax_t MAX_TEXT_BYTES = uintmax_t(8) << 20;

    static int32_t requests;
    static int32_t requests_complete;
    // The values below live until the process ends and are never destroyed: cached images
    // own GPU textures, whose release must not run while the program's statics are torn down.
    static rt::Dynamic& onRequestComplete;  // function of no arguments, or null
    // Path -> record; path -> true for the two flag maps.
    static rt::Dynamic& imageCache;
    static rt::Dynamic& fontCache;
    static rt::Dynamic& keyboardCache;
    static rt::Dynamic& soundCache;
    static rt::Dynamic& readableImages;
    static rt::Dynamic& generateMipmaps;

    // Uncached loads: fn gets the bytes (a platform.internal.BytesBlob), the text, the
    // image or the sound, or null.
    static void loadData(const rt::String& path, const rt::Dynamic& fn);
    static void loadText(const rt::String& path, const rt::Dynamic& fn);
    static void loadImage(const rt::String& path, const rt::Dynamic& fn);
    static void loadSound(const rt::String& path, const rt::Dynamic& fn);
    // A bitmap font: its description, then its page image (2 units).
    static void loadFont(const rt::String& path, const rt::Dynamic& fn);
    static void loadKeyboard(const rt::String& path, const rt::Dynamic& fn);

    static void loadImageCached(const rt::String& path, const rt::Dynamic& fn);
    static void loadFontCached(const rt::String& path, const rt::Dynamic& fn);
    static void loadKeyboardCached(const rt::String& path, const rt::Dynamic& fn);
    static void loadSoundCached(const rt::String& path, const rt::Dynamic& fn);

    // The path's image record, made (and, when load is true, started) when missing; a
    // record that exists counts as a cache hit of 1 unit.
    static rt::Ref<ImageData> makeImageData(const rt::String& path, bool load);

    // Parses text, records path as the document's user data, and returns the first
    // element (null when there is none). Text that is not XML raises the reader's error.
    static rt::Ref<platform::Xml> getXmlFromText(const rt::String& path, const rt::String& text);
    // Mip levels below the base of an image: ceil(log2(larger side)).
    static int32_t getLevels(const rt::Ref<platform::Image>& image);

    // Adds count units to both counters at once (a cache hit), without the hook.
    static void cachedRequest(int32_t count = 1);
    // One unit finished: requests_complete rises, then the hook runs when set.
    static void reqComplete();
    // Both counters to 0 and no hook; caches and flag maps stay.
    static void reset();

private:
    Assets() = default;
};

}  // namespace quonda::common
