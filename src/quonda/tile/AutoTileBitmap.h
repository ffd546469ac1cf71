#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda {
class IXml;
}

namespace quonda::tile {

// A tile sheet: the image at its key (a resolved resource path) cut into tiles of one size,
// with its description. For now it keeps what a data load gives it and loads its image;
// auto-tiling comes with the tile renderer.
class AutoTileBitmap : public rt::RefObj {
    RT_CLASS(AutoTileBitmap)
public:
    rt::String key;
    int32_t width = 0;
    int32_t height = 0;
    rt::Ref<IXml> xml;
    rt::Dynamic image;  // the sheet's image once it has arrived

    AutoTileBitmap(rt::String key, int32_t width, int32_t height, rt::Ref<IXml> xml);

    // Resource path -> sheet, and sheet name -> description; null until the first sheet.
    static rt::Dynamic& bitmaps;
    static rt::Dynamic& xmls;

    // The sheet stored under the key, else a new one: its description is registered under
    // its "name" and its image requested.
    static rt::Ref<AutoTileBitmap> get(const rt::String& key, int32_t width, int32_t height, const rt::Ref<IXml>& xml);
    static rt::Ref<IXml> getXml(const rt::String& name);

    void imageLoaded(const rt::Dynamic& loaded);
};

}  // namespace quonda::tile
