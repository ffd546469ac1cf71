/*
 * Cuts a sheet picture into nine cells and builds a frame of any requested size from them. The
 * constructor does the cutting and works out how far the picture reaches beyond its content.
 * makeDrawable turns a content size into a picture size, places the corners as they are and hands
 * the edges and centre to addRect_ with scale factors. addRect_ then either stretches a cell or
 * lays copies of it, as the repeat bits allow. The size getters read the same cells, so they
 * follow any change made to tiles.
 */
#include "quonda/ui/StretchDrawableFactory.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/ui/SkinTiles.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

double stretchNum(const rt::Dynamic& v) {
    return rt::argToNumber(v);
}

rt::Dynamic sheetRect(double x, double y, double w, double h) {
    return rt::Dynamic(rt::make<display::Rectangle2D>(x, y, w, h));
}

// floor(scale) as a copy count, or false when it is no number or too many copies.
bool copyCount(double scale, int64_t& out) {
    const double f = std::floor(scale);
    // The range is checked before the cast, because converting a NaN, an infinity or a value too
    // large for int64_t is undefined. A false result makes addRect_ stretch the cell.
    if (!std::isfinite(f) || f > static_cast<double>(StretchDrawableFactory::MAX_COPIES) ||
        f < -static_cast<double>(StretchDrawableFactory::MAX_COPIES))
        return false;
    out = static_cast<int64_t>(f);
    return true;
}

}  // namespace

StretchDrawableFactory::StretchDrawableFactory(rt::Dynamic sheet_, display::Rectangle2D* outer,
                                               display::Rectangle2D* inner, display::Rectangle2D* center,
                                               int32_t repeat_, int32_t include_)
    : sheet(std::move(sheet_)), repeat(repeat_), include(include_) {
    rt::checkNotNull(outer);
    rt::checkNotNull(inner);
    rt::checkNotNull(center);
    const double ox = stretchNum(outer->x), oy = stretchNum(outer->y);
    const double ow = stretchNum(outer->width), oh = stretchNum(outer->height);
    // The caller's inner and center are overwritten with sheet coordinates, so passing the same
    // objects to a second factory would shift them twice.
    inner->x = rt::Dynamic(stretchNum(inner->x) + ox);
    inner->y = rt::Dynamic(stretchNum(inner->y) + oy);
    center->x = rt::Dynamic(stretchNum(center->x) + ox);
    center->y = rt::Dynamic(stretchNum(center->y) + oy);
    // With outer (10, 20, 30, 30) and inner (4, 4, 22, 22), inner becomes (14, 24, 22, 22) and
    // this is (-4, -4, 8, 8): the picture starts 4 before the content and is 8 larger each way.
    rectangle = rt::make<display::Rectangle2D>(ox - stretchNum(inner->x), oy - stretchNum(inner->y),
                                               ow - stretchNum(inner->width), oh - stretchNum(inner->height));
    const double cx = stretchNum(center->x), cy = stretchNum(center->y);
    const double C = stretchNum(center->width), D = stretchNum(center->height);
    // The border sizes are what the centre cell leaves of outer. With that outer and center (8, 8,
    // 14, 14), cx is 18, so L is 8 and R is 40 - 32 = 8.
    const double L = cx - ox, T = cy - oy, R = (ox + ow) - (cx + C), B = (oy + oh) - (cy + D);
    const double X1 = ox, X2 = cx, X3 = cx + C, Y1 = oy, Y2 = cy, Y3 = cy + D;
    tiles = rt::makeArray({sheetRect(X1, Y1, L, T), sheetRect(X2, Y1, C, T), sheetRect(X3, Y1, R, T),
                           sheetRect(X1, Y2, L, D), sheetRect(X2, Y2, C, D), sheetRect(X3, Y2, R, D),
                           sheetRect(X1, Y3, L, B), sheetRect(X2, Y3, C, B), sheetRect(X3, Y3, R, B)});
}

display::Rectangle2D* StretchDrawableFactory::cell(int index) const {
    // tiles is a reflected field and may have been replaced, so the array, its length and the
    // entry's type are checked at each call. A negative index is not checked; callers pass 0 to 8.
    // The returned pointer is owned by the array.
    if (!tiles || index >= static_cast<int>(tiles->items.size())) rt::nullObjectReference();
    const rt::Dynamic& v = tiles->items[static_cast<size_t>(index)];
    if (v.isNull()) rt::nullObjectReference();
    auto* r = v.as<display::Rectangle2D>();
    if (!r) rt::invalidCast();
    return r;
}

double StretchDrawableFactory::getMinWidth() {
    return stretchNum(cell(0)->width) + stretchNum(cell(2)->width);
}

double StretchDrawableFactory::getMinHeight() {
    return stretchNum(cell(0)->height) + stretchNum(cell(6)->height);
}

double StretchDrawableFactory::getFullHeight() {
    return stretchNum(cell(1)->height) + stretchNum(cell(4)->height) + stretchNum(cell(7)->height);
}

double StretchDrawableFactory::getMaxWidth() {
    // Matches makeDrawable, which does not widen a picture without a middle column. Corners of 8
    // and 8 with an overhang of 8 frame content up to 8 wide.
    if (stretchNum(cell(1)->width) == 0)
        return stretchNum(cell(0)->width) + stretchNum(cell(2)->width) - stretchNum(rt::checkNotNull(rectangle)->width);
    return 0;
}

void StretchDrawableFactory::addRect_(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y,
                                      display::Rectangle2D* rect, double scaleX, double scaleY) {
    rt::checkNotNull(rect);
    const double rx = stretchNum(rect->x), ry = stretchNum(rect->y);
    const double rw = stretchNum(rect->width), rh = stretchNum(rect->height);
    // Draws the top-left part of the cell at its natural size; this fills the gap left after the
    // whole copies.
    auto piece = [&](double px, double py, double pw, double ph) {
        SkinTiles::addRect(builder, image, px, py, sheetRect(rx, ry, pw, ph).as<display::Rectangle2D>(), nullptr);
    };
    auto copy = [&](double px, double py) { SkinTiles::addRect(builder, image, px, py, rect, nullptr); };
    auto scaled = [&]() {
        SkinTiles::addRect(builder, image, x, y, rect, rt::make<tile::TileArgs>(0, scaleX, scaleY).get());
    };
    const bool sx = scaleX != 1, sy = scaleY != 1;
    int64_t nx = 0, ny = 0;
    if (!sx && !sy) {
        copy(x, y);
    } else if (!sx) {
        // The mode must contain both bits of VERTICAL, so CENTER or HORIZONTAL alone stretches
        // here. The branch below asks the same of HORIZONTAL.
        if ((repeat & 5) != 5 || !copyCount(scaleY, ny)) return scaled();
        for (int64_t k = 0; k < ny; ++k) copy(x, y + static_cast<double>(k) * rh);
        piece(x, y + static_cast<double>(ny) * rh, rw, (scaleY - static_cast<double>(ny)) * rh);
    } else if (!sy) {
        if ((repeat & 3) != 3 || !copyCount(scaleX, nx)) return scaled();
        for (int64_t k = 0; k < nx; ++k) copy(x + static_cast<double>(k) * rw, y);
        // For a cell 14 wide and a factor of 92 / 14, nx is 6: six copies cover 84 and this piece
        // covers the last 8. A factor below 1 gives no copies, just the piece.
        piece(x + static_cast<double>(nx) * rw, y, (scaleX - static_cast<double>(nx)) * rw, rh);
    } else {
        // The product is limited as well as each count: 200 by 100 copies pass one by one, but
        // 20000 is over MAX_COPIES and the cell is stretched.
        if ((repeat & 1) == 0 || !copyCount(scaleX, nx) || !copyCount(scaleY, ny) ||
            std::max<int64_t>(nx, 1) * std::max<int64_t>(ny, 1) > MAX_COPIES)
            return scaled();
        const double restW = (scaleX - static_cast<double>(nx)) * rw, restH = (scaleY - static_cast<double>(ny)) * rh;
        for (int64_t j = 0; j < ny; ++j) {
            const double py = y + static_cast<double>(j) * rh;
            for (int64_t i = 0; i < nx; ++i) copy(x + static_cast<double>(i) * rw, py);
            piece(x + static_cast<double>(nx) * rw, py, restW, rh);
        }
        const double lastY = y + static_cast<double>(ny) * rh;
        // The bottom row is cut in height, and its last piece in both directions.
        for (int64_t i = 0; i < nx; ++i) piece(x + static_cast<double>(i) * rw, lastY, rw, restH);
        piece(x + static_cast<double>(nx) * rw, lastY, restW, restH);
    }
}

rt::Dynamic StretchDrawableFactory::makeDrawable(double width, double height) {
    if (sheet.isNull()) return {};
    rt::Ref<StretchDrawableFactory> self(this);
    // Held for the whole build: the builder may run scripts that rewrite the fields.
    const rt::Dynamic image = sheet;
    const rt::Ref<display::Rectangle2D> place = rt::checkNotNull(rectangle);
    // References, not plain pointers, so the cells outlive a replacement of tiles during the
    // build. Their sizes are copied for the same reason.
    rt::Ref<display::Rectangle2D> c[9];
    double w[9], h[9];
    for (int i = 0; i < 9; ++i) {
        c[i] = cell(i);
        w[i] = stretchNum(c[i]->width);
        h[i] = stretchNum(c[i]->height);
    }
    const int32_t mask = include;
    double ox = stretchNum(place->x), oy = stretchNum(place->y);
    // From content size to picture size: content 100 wide with an overhang of 8 gives W = 108.
    double W = width + stretchNum(place->width), H = height + stretchNum(place->height);
    const double minW = w[0] + w[2];
    // A picture that is too small for its corners, or has no centre width to stretch, takes the
    // corners' width and is centred on the requested space. With minW 16, a W of 10 moves ox by
    // -3, and a W of 40 without a centre moves it by 12.
    if (minW > W || w[4] == 0) {
        ox += (W - minW) * 0.5;
        W = minW;
    }
    const double minH = h[0] + h[6];
    if (minH > H || h[4] == 0) {
        oy += (H - minH) * 0.5;
        H = minH;
    }
    const rt::Ref<tile::TileBuilder> made = SkinTiles::newBuilder();
    const rt::Dynamic builder(made);
    auto on = [mask](int32_t bit) { return (mask & bit) != 0; };
    auto plain = [&](int i, double px, double py) { SkinTiles::addRect(builder, image, px, py, c[i].get(), nullptr); };
    // After the adjustments W is at least minW, and equal to it when the centre has no width. The
    // centre's division by w[4] is therefore not reached with zero; the same holds for H and h[4].
    const bool wide = W > minW, tall = H > minH;
    if (on(16)) plain(0, ox, oy);
    if (on(4) && wide) addRect_(builder, image, ox + w[0], oy, c[1].get(), (W - w[0] - w[2]) / w[1]);
    if (on(32)) plain(2, ox + W - w[2], oy);
    if (on(1) && tall) addRect_(builder, image, ox, oy + h[0], c[3].get(), 1, (H - h[0] - h[6]) / h[3]);
    if (on(256) && tall && wide)
        addRect_(builder, image, ox + w[0], oy + h[0], c[4].get(), (W - w[0] - w[2]) / w[4], (H - h[0] - h[6]) / h[4]);
    if (on(2) && tall) addRect_(builder, image, ox + W - w[8], oy + h[2], c[5].get(), 1, (H - h[2] - h[8]) / h[5]);
    if (on(64)) plain(6, ox, oy + H - h[6]);
    if (on(8) && wide) addRect_(builder, image, ox + w[0], oy + H - h[8], c[7].get(), (W - w[0] - w[2]) / w[7]);
    if (on(128)) plain(8, ox + W - w[8], oy + H - h[8]);
    return made->finish();
}

int32_t StretchDrawableFactory::parseRepeat(const rt::String& text) {
    if (text.isNull()) return 0;
    const std::string_view t = text.view();
    // The match is exact and case-sensitive, so "All" gives 0, which stretches every cell that is
    // not at its natural size.
    if (t == "all") return ALL;
    if (t == "center") return CENTER;
    if (t == "horizontal") return HORIZONTAL;
    if (t == "vertical") return VERTICAL;
    return 0;
}

void StretchDrawableFactory::reflect(rt::ClassBuilder<StretchDrawableFactory>& c) {
    using S = StretchDrawableFactory;
    // The builder is given the addresses of these, so they are static and outlive the call.
    static int32_t center = CENTER, horizontal = HORIZONTAL, vertical = VERTICAL, all = ALL;
    // The constructor defaults 0 and -1, and the 1, 1 of __addRect, repeat those in the header;
    // change both together.
    c.name("com.brellwick.quonda.ui.StretchDrawableFactory")
        .parent<AbstractDrawableFactory>()
        .ctor<rt::Dynamic, display::Rectangle2D*, display::Rectangle2D*, display::Rectangle2D*, int32_t, int32_t>(
            {rt::Dynamic(0), rt::Dynamic(-1)})
        .field("sheet", &S::sheet)
        .field("rectangle", &S::rectangle)
        .field("tiles", &S::tiles)
        .field("repeat", &S::repeat)
        .field("include", &S::include)
        .method("getMaxWidth", &S::getMaxWidth)
        .method("getMinWidth", &S::getMinWidth)
        .method("getMinHeight", &S::getMinHeight)
        .method("getFullHeight", &S::getFullHeight)
        .method("__addRect", &S::addRect_, {rt::Dynamic(1), rt::Dynamic(1)})
        .method("makeDrawable", &S::makeDrawable)
        .staticMethod("parseRepeat", &S::parseRepeat)
        .staticFieldReadOnly("CENTER", &center)
        .staticFieldReadOnly("HORIZONTAL", &horizontal)
        .staticFieldReadOnly("VERTICAL", &vertical)
        .staticFieldReadOnly("ALL", &all);
}

}  // namespace quonda::ui
