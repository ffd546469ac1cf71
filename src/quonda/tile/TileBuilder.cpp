#include "quonda/tile/TileBuilder.h"

#include "platform/Image.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile {

TileBuilder::TileBuilder() : drawables_(rt::make<rt::ArrayObj>()) {}

void TileBuilder::start() {
    drawables_ = rt::make<rt::ArrayObj>();
}

void TileBuilder::addTile(const rt::Ref<AutoTileBitmap>& sheet, int32_t column, int32_t row, double x, double y) {
    if (!sheet || sheet->width <= 0 || sheet->height <= 0) return;
    auto* image = sheet->image.as<platform::Image>();
    if (!image || image->get_width() <= 0 || image->get_height() <= 0) return;
    const int32_t perRow = image->get_width() / sheet->width;
    if (perRow <= 0) return;
    // Columns past the row continue on the rows below, as animation frames are laid out
    // (in 64 bits: data may give any column).
    const int64_t wrapped = ((int64_t(column) % perRow) + perRow) % perRow;
    const int64_t r = int64_t(row) + (int64_t(column) - wrapped) / perRow;
    auto bitmap = rt::make<display::BitmapDisplayable>(image);
    bitmap->setBounds(x, y, sheet->width, sheet->height);
    const double w = image->get_width(), h = image->get_height();
    bitmap->setCrop(double(wrapped) * sheet->width / w, double(r) * sheet->height / h, sheet->width / w,
                    sheet->height / h);
    drawables_->items.push_back(rt::Dynamic(bitmap));
}

rt::Dynamic TileBuilder::finish() {
    rt::Ref<rt::ArrayObj> made = drawables_;
    drawables_ = rt::make<rt::ArrayObj>();
    if (made->items.empty()) return rt::Dynamic();
    if (made->items.size() == 1) return made->items.front();
    return rt::Dynamic(rt::make<display::CompoundDisplayable>(made.get()));
}

void TileBuilder::reflect(rt::ClassBuilder<TileBuilder>& c) {
    c.name("com.brellwick.quonda.tile.TileBuilder")
        .ctor<>()
        .method("start", &TileBuilder::start)
        .method("addTile", &TileBuilder::addTile)
        .method("finish", &TileBuilder::finish);
}

}  // namespace quonda::tile
