#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda {
class IXml;
}

namespace quonda::tile {

// A tile definition read from a data file. For now it keeps its element and folder and
// loads the sheet image it names; neighbours, strides and drawing come with the tile
// renderer.
class Tile : public rt::RefObj {
    RT_CLASS(Tile)
public:
    static constexpr int32_t DEFAULT_SIZE = 16;

    rt::String id;
    rt::String path;
    rt::Ref<platform::Xml> xml;
    rt::Dynamic sheet;  // the image named by "sheet", once it has arrived

    Tile(rt::String id, rt::String path, rt::Ref<platform::Xml> xml);

    // Id -> Tile; null until the first tile.
    static rt::Dynamic& tiles;

    // Stores under the id the tile named by "equals" (nothing when it has none), else a new
    // tile; a repeated id is reported.
    static void setTile(const rt::String& id, const rt::Ref<platform::Xml>& element, const rt::String& path);
    static rt::Ref<Tile> get(const rt::String& id);
    static bool exists(const rt::String& id);
    // A "tilesheet" element: its size ("width", "height", else DEFAULT_SIZE) and the sheet.
    static void loadTilesheet(const rt::String& key, const rt::Ref<IXml>& xml);

    void sheetLoaded(const rt::Dynamic& image);
};

}  // namespace quonda::tile
