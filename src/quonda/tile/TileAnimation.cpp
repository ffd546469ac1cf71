/*
 * Turns an animation's XML element into a flat list of frames and answers which frame shows at a
 * given time. The constructor does all the parsing: frames and cdf grow side by side, one entry
 * each per frame, and only at its end are the lengths in cdf summed into end times. Playback then
 * goes from a time through frameAt to an index, and from that index to createDisplay or
 * addDisplay, which shift the frame's cell by a column and row. Finished animations sit in the
 * shared anims map, filled by setAnimation and emptied by reset.
 */
#include "quonda/tile/TileAnimation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Transform.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/tile/Frame.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileBuilder.h"
#include "quonda/tile/TileRead.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::tile {

using eventscript::IXml;

// Never destroyed, as the other registries of definitions.
rt::Dynamic& TileAnimation::anims = *new rt::Dynamic();

namespace {

using read::isExactly;
using read::num;

void sayAnimation(const std::string& text, const char* method) {
    read::trace(text, "TileAnimation", method);
}

// Attribute text of the merged view of the element.
rt::String viewAttr(IXml& x, const char* name) {
    return x.get(rt::String(name));
}

}  // namespace

// The order of the steps matters: strip frames, child elements, shift, reverse, then the sums.
// Shift and reverse move plain lengths along with their frames, which would scramble the times if
// cdf already held running sums. A null xml skips straight to the empty-animation fallback.
TileAnimation::TileAnimation(rt::String id_, rt::Ref<IXml> xml_)
    : id(std::move(id_)),
      frames(rt::make<rt::ArrayObj>()),
      cdf(rt::make<rt::ArrayObj>()),
      color(rt::make<display::ColorTransform>()),
      transform(rt::make<display::Transform>()),
      xml(std::move(xml_)) {
    if (xml) {
        IXml& x = *xml;
        const rt::String fps = viewAttr(x, "fps");
        // An fps of 30 gives 0.5; without the attribute deltaFrame stays 0.
        if (!fps.isNull()) deltaFrame = read::numberText(fps) / 60;
        const rt::String tint = viewAttr(x, "color");
        if (!tint.isNull()) {
            // The text holds bare hex digits, hence the added 0x. "FF8000" gives red 255/255 = 1,
            // green 128/255 = about 0.502 and blue 0.
            const int32_t c = read::intText(rt::String("0x" + tint.str()));
            color->set_red(((c >> 16) & 255) / 255.0);
            color->set_green(((c >> 8) & 255) / 255.0);
            color->set_blue((c & 255) / 255.0);
        }
        const rt::String scale = viewAttr(x, "colorScale");
        // Runs after the tint because it multiplies what the channels hold by then: red 0.5 with a
        // colorScale of 2 becomes 1.
        if (!scale.isNull()) {
            const double s = read::numberText(scale);
            color->set_red(color->red * s);
            color->set_green(color->green * s);
            color->set_blue(color->blue * s);
        }
        // The element itself can describe a run of cells. With x=2, y=5 and count=3 it adds (2,5),
        // (3,5), (4,5); countY walks down from the same start cell. When both are given, the whole
        // row run, repeats included, comes before the column run.
        const bool strip = x.exists(rt::String("count")), stripY = x.exists(rt::String("countY"));
        if (strip || stripY) {
            const int32_t fx = read::intText(viewAttr(x, "x")), fy = read::intText(viewAttr(x, "y"));
            const bool visible = !isExactly(viewAttr(x, "visible"), "false");
            const rt::String len = viewAttr(x, "length");
            const double length = len.isNull() ? 1.0 : read::numberText(len);
            const double ox = read::numberText(viewAttr(x, "offsetX")), oy = read::numberText(viewAttr(x, "offsetY"));
            const rt::String rep = viewAttr(x, "repeat");
            const int32_t repeat = rep.isNull() ? 1 : read::intText(rep);
            const int32_t count = read::intText(viewAttr(x, "count")), countY = read::intText(viewAttr(x, "countY"));
            if (strip && count > 0)
                for (int32_t r = 0; r < repeat && !full(); ++r)
                    for (int32_t i = 0; i < count && !full(); ++i)
                        append(rt::wrapAdd(fx, i), fy, visible, ox, oy, length);
            if (stripY && countY > 0)
                for (int32_t r = 0; r < repeat && !full(); ++r)
                    for (int32_t j = 0; j < countY && !full(); ++j)
                        append(fx, rt::wrapAdd(fy, j), visible, ox, oy, length);
        }
        // Child elements add to whatever the strip made. Text and other non-element nodes are
        // skipped, as are elements with other names.
        for (const rt::Dynamic& v : read::drain(x.elements())) {
            const rt::Ref<platform::Xml> child = read::element(v);
            if (!child || child->get_nodeType() != platform::Xml::Element) continue;
            const rt::String name = child->get_nodeName();
            if (name.view() == "frame") {
                addFrames(child);
            } else if (name.view() == "repeat") {
                const rt::String cnt = read::attr(*child, "count");
                const int32_t times = cnt.isNull() ? 1 : read::intText(cnt);
                // Gathered once and replayed on each pass. Only frame elements are taken, so a
                // repeat nested in a repeat adds nothing.
                std::vector<rt::Ref<platform::Xml>> inner;
                for (const rt::Dynamic& f : read::drain(child->elementsNamed(rt::String("frame"))))
                    if (rt::Ref<platform::Xml> e = read::element(f)) inner.push_back(e);
                for (int32_t k = 0; k < times && !full(); ++k) {
                    // Without this count, a huge number of passes over frames that all have a
                    // count of 0 would spin, since full() never becomes true.
                    const int32_t before = getFrameCount();
                    for (const auto& e : inner) addFrames(e);
                    if (getFrameCount() == before) break;  // a pass that adds nothing never will
                }
            }
        }
        const int32_t n = getFrameCount();
        const int32_t shift = read::intText(viewAttr(x, "shift"));
        // The double modulo brings a negative shift into 0..n-1. With four frames A B C D, a shift
        // of -1 gives s = 3 and the order B C D A. Both lists turn by the same s, so each frame
        // keeps its length.
        if (n > 0 && shift != 0) {
            // Moving the last frame to the front s times is a rotation by s.
            const int64_t s = ((int64_t(shift) % n) + n) % n;
            std::rotate(frames->items.begin(), frames->items.end() - s, frames->items.end());
            std::rotate(cdf->items.begin(), cdf->items.end() - s, cdf->items.end());
        }
        // Applies to the shifted order: A B C D with a shift of 1 is D A B C, and reversed C B A
        // D.
        if (isExactly(viewAttr(x, "reverse"), "true")) {
            std::reverse(frames->items.begin(), frames->items.end());
            std::reverse(cdf->items.begin(), cdf->items.end());
        }
    }
    // Guarantees at least one frame when construction ends: an invisible one lasting 1, so the
    // total time is not 0 and index 0 exists.
    if (frames->items.empty()) {
        append(0, 0, false, 0, 0, 1.0);
        sayAnimation("Warning: Zero-length animation: " + id.str(), "new");
    }
    // Lengths 1, 2, 0.5 become end times 1, 3, 3.5. The search in frameAt relies on these never
    // decreasing.
    double sum = 0;
    for (rt::Dynamic& v : cdf->items) {
        sum += num(v);
        v = rt::Dynamic(sum);
    }
}

// capped_ only silences repeated reports; the limit itself is checked against the current count on
// each call.
bool TileAnimation::full() {
    if (getFrameCount() < MAX_FRAMES) return false;
    if (!capped_) {
        capped_ = true;
        sayAnimation("WARNING: Too many frames in animation " + id.str() + ": only the first " +
                         std::to_string(MAX_FRAMES) + " are kept",
                     "addFrames");
    }
    return true;
}

void TileAnimation::append(int32_t x, int32_t y, bool visible, double offsetX, double offsetY, double length) {
    if (full()) return;
    // Both lists are pushed in the same call, so index i means the same frame in each.
    frames->items.push_back(rt::Dynamic(rt::make<Frame>(x, y, visible, offsetX, offsetY)));
    // A negative (or not numeric) length lasts no time: the running sums never go back.
    cdf->items.push_back(rt::Dynamic(length > 0 ? length : 0.0));
}

// Adds repeat times count frames from one element. The length belongs to each frame and is not
// shared out: count=3 with length=2 lasts 6 in total. With reverse, x=3 and count=3 give the cells
// 5, 4, 3. An invisible frame still takes its time in the sequence.
void TileAnimation::addFrames(const rt::Ref<platform::Xml>& element) {
    const platform::Xml& e = *rt::checkNotNull(element.get());
    // Both fields are open to scripts by name, so either may have been set to null.
    if (!frames) frames = rt::make<rt::ArrayObj>();
    if (!cdf) cdf = rt::make<rt::ArrayObj>();
    const int32_t x = read::intText(read::attr(e, "x")), y = read::intText(read::attr(e, "y"));
    const bool visible = !isExactly(read::attr(e, "visible"), "false");
    const rt::String cnt = read::attr(e, "count"), len = read::attr(e, "length"), rep = read::attr(e, "repeat");
    const int32_t count = cnt.isNull() ? 1 : read::intText(cnt);
    const double length = len.isNull() ? 1.0 : read::numberText(len);
    const double ox = read::numberText(read::attr(e, "offsetX")), oy = read::numberText(read::attr(e, "offsetY"));
    const bool reverse = isExactly(read::attr(e, "reverse"), "true");
    const int32_t repeat = rep.isNull() ? 1 : read::intText(rep);
    if (count <= 0) return;
    // The counters are tested before full(), so a run that ends exactly on the limit does not
    // trigger the warning.
    for (int32_t r = 0; r < repeat && !full(); ++r)
        for (int32_t i = 0; i < count && !full(); ++i)
            append(rt::wrapAdd(x, reverse ? count - 1 - i : i), y, visible, ox, oy, length);
}

int32_t TileAnimation::getFrameCount() const {
    return frames ? frames->length() : 0;
}

double TileAnimation::getMaxTime() const {
    return cdf && !cdf->items.empty() ? num(cdf->items.back()) : 0.0;
}

// Binary search for the first end time not below t. With sums 1, 3, 6, time 1 still gives frame 0,
// 1.5 gives frame 1, and 6 or more gives frame 2. A zero-length frame between two others is passed
// over. An empty or null table gives -1 for t >= 0, an index that getFrame, createDisplay and
// addDisplay all accept as nothing to show.
int32_t TileAnimation::frameAt(const rt::ArrayObj* table, double t) {
    const int32_t n = table ? table->length() : 0;
    const double last = n > 0 ? num(table->items.back()) : 0.0;
    if (t >= last) return n - 1;
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (num(table->items[size_t(mid)]) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t TileAnimation::getFrameAtTime(double t) const {
    return frameAt(cdf.get(), t);
}

// An index past the end is held at the last frame, whereas createDisplay and addDisplay show
// nothing for it.
rt::Ref<Frame> TileAnimation::getFrame(int32_t index) const {
    const int32_t n = getFrameCount();
    if (index < 0 || n == 0) return nullptr;
    return frames->items[size_t(std::min(index, n - 1))].asRef<Frame>();
}

// The frame's cell is relative: frame (2,5) with column 1 and row 0 asks the callback for cell
// (3,5). The sum wraps, because signed overflow would be undefined. An invisible frame gives a
// null value without calling back.
rt::Dynamic TileAnimation::createDisplay(const rt::Dynamic& tile, int32_t index, const rt::Dynamic& getTileDisplay,
                                         int32_t column, int32_t row) {
    if (index < 0 || index >= getFrameCount()) return rt::Dynamic();
    const rt::Ref<Frame> f = frames->items[size_t(index)].asRef<Frame>();
    if (!f || !f->visible) return rt::Dynamic();
    return rt::call(getTileDisplay,
                    {tile, rt::Dynamic(rt::wrapAdd(f->x, column)), rt::Dynamic(rt::wrapAdd(f->y, row))});
}

// Draws through the builder instead of returning a display. The tile is required only once a
// visible frame has been found.
void TileAnimation::addDisplay(int32_t, Tile* tile, int32_t index, TileBuilder* builder, double x, double y,
                               int32_t column, int32_t row, const rt::Dynamic& cellX, const rt::Dynamic& cellY,
                               int32_t pass) {
    if (index < 0 || index >= getFrameCount()) return;
    const rt::Ref<Frame> f = frames->items[size_t(index)].asRef<Frame>();
    if (!f || !f->visible) return;
    rt::checkNotNull(tile)->_render(0, builder, x, y, rt::wrapAdd(f->x, column), rt::wrapAdd(f->y, row), cellX, cellY,
                                    pass);
}

// Until the first setAnimation and after reset, anims holds no map and every lookup gives null.
rt::Ref<TileAnimation> TileAnimation::find(const rt::String& id) {
    auto* all = anims.as<rt::StringMap>();
    if (id.isNull() || !all) return nullptr;
    return all->get(rt::StringMap::keyOf(rt::Dynamic(id))).asRef<TileAnimation>();
}

rt::Ref<TileAnimation> TileAnimation::get(const rt::String& id) {
    if (id.isNull()) return nullptr;
    rt::Ref<TileAnimation> found = find(id);
    if (!found) sayAnimation("No Animation found: " + id.str(), "get");
    return found;
}

// Asks only whether the key is stored, not whether its value is an animation.
bool TileAnimation::exists(const rt::String& id) {
    auto* all = anims.as<rt::StringMap>();
    return !id.isNull() && all && all->exists(rt::StringMap::keyOf(rt::Dynamic(id)));
}

void TileAnimation::reset() {
    anims = rt::Dynamic();
}

void TileAnimation::setAnimation(const rt::String& id, const rt::Ref<IXml>& xml) {
    if (!anims.as<rt::StringMap>()) anims = rt::Dynamic(rt::make<rt::StringMap>());
    rt::StringMap& all = *anims.as<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    if (all.exists(key)) sayAnimation("Overwrite Animation: " + key.str(), "setAnimation");
    IXml& view = *rt::checkNotNull(xml.get());
    // The other id is resolved now, so it has to be registered earlier. Both ids then share one
    // object, and redefining the other id later leaves this one on the old animation.
    if (view.exists(rt::String("equals"))) {
        all.set(key, all.get(rt::StringMap::keyOf(rt::Dynamic(view.get(rt::String("equals"))))));
        return;
    }
    all.set(key, rt::Dynamic(rt::make<TileAnimation>(id, xml)));
}

// Defaulted here because the header only forward-declares the types its references hold.
TileAnimation::~TileAnimation() = default;

void TileAnimation::reflect(rt::ClassBuilder<TileAnimation>& c) {
    using A = TileAnimation;
    // Member pointers carry no default arguments, so the header's defaults are repeated here and
    // must be kept in step. Scripts see find as "_get".
    c.name("com.brellwick.quonda.tile.TileAnimation")
        .ctor<rt::String, rt::Ref<IXml>>()
        .field("id", &A::id)
        .field("frames", &A::frames)
        .field("cdf", &A::cdf)
        .field("deltaFrame", &A::deltaFrame)
        .field("color", &A::color)
        .field("transform", &A::transform)
        .field("xml", &A::xml)
        .method("addFrames", &A::addFrames)
        .method("getFrameCount", &A::getFrameCount)
        .method("getMaxTime", &A::getMaxTime)
        .method("getFrameAtTime", &A::getFrameAtTime)
        .method("getFrame", &A::getFrame)
        .method("createDisplay", &A::createDisplay, {rt::Dynamic(0), rt::Dynamic(0)})
        .method("addDisplay", &A::addDisplay,
                {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0)})
        .staticField("anims", &A::anims)
        .staticMethod("get", &A::get)
        .staticMethod("_get", &A::find)
        .staticMethod("exists", &A::exists)
        .staticMethod("reset", &A::reset)
        .staticMethod("setAnimation", &A::setAnimation);
}

}  // namespace quonda::tile
