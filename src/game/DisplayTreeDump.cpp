/*
 * Describes what the display tree shows as plain text, one line for each logo, window, button, key
 * glyph or text found, with its box in pixels. describe() starts a Walk at the root; node() goes
 * down depth first, so a parent's line comes before those of its children. The opacity and the
 * number of the enclosing window are passed down by value, while the text and the window counter
 * are shared by the whole walk. write() does this for the running application and puts the result
 * in a file.
 */
#include "game/DisplayTreeDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "quonda/app/Application.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AbstractKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/ui/Window.h"
#include "runtime/ClassInfo.h"
#include "runtime/Values.h"
#include "ui/MenuOptions.h"
#include "ui/MenuWindow.h"

namespace game {

namespace {

using quonda::display::DisplayObject;

// Left, top, right and bottom, where t is the smaller y and b the larger. In clip space y points
// up, so t is then the lower edge on screen until toPixels() swaps the two.
struct Box {
    double l = 0, t = 0, r = 0, b = 0;
};

// A local rectangle under the node's world matrix.
bool boxOfRect(DisplayObject* node, double x, double y, double w, double h, Box& out) {
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(w > 0) || !(h > 0)) return false;
    const quonda::display::Matrix2D* m = node->getWorldTransform();
    const double xs[] = {x, x + w}, ys[] = {y, y + h};
    // Starts inside out, so the first corner sets all four sides.
    out = {1e18, 1e18, -1e18, -1e18};
    // All four corners are needed, since a turned node can have any of them outermost. With a=0,
    // b=1, c=-1, d=0 and no shift, the rectangle 0 0 2 1 becomes the box -1 0 0 2.
    for (double px : xs)
        for (double py : ys) {
            const double gx = m->a * px + m->c * py + m->tx, gy = m->b * px + m->d * py + m->ty;
            out = {std::min(out.l, gx), std::min(out.t, gy), std::max(out.r, gx), std::max(out.b, gy)};
        }
    // A corner sent to infinity gives no box, and the caller then prints no line for it.
    return std::isfinite(out.l) && std::isfinite(out.t) && std::isfinite(out.r) && std::isfinite(out.b);
}

// The drawable's bounds under the node's world matrix.
bool boxOf(DisplayObject* node, quonda::display::Displayable* shown, Box& out) {
    if (!shown) return false;
    rt::Ref<quonda::display::Rectangle2D> bounds = shown->getBounds();
    if (!bounds) return false;
    return boxOfRect(node, rt::toNumber(bounds->x), rt::toNumber(bounds->y), rt::toNumber(bounds->width),
                     rt::toNumber(bounds->height), out);
}

// A button's area: its own bounds, which its skin and label lie in.
bool boxOfButton(quonda::ui::Clickable* button, Box& out) {
    quonda::common::Bounds2D_Float* b = button->bounds.get();
    if (!b) return false;
    return boxOfRect(button, b->min_x, b->min_y, b->max_x - b->min_x, b->max_y - b->min_y, out);
}

// World matrices end in the clip space of the window (-1 to 1, y up): in pixels, y down.
Box toPixels(const Box& clip, int width, int height) {
    // The top edge comes from clip.b and the bottom from clip.t, because y changes direction. In
    // an 800 by 600 window the clip box -0.5 -0.5 0.5 0.5 becomes 200 150 600 450.
    return {(clip.l + 1) * 0.5 * width, (1 - clip.b) * 0.5 * height, (clip.r + 1) * 0.5 * width,
            (1 - clip.t) * 0.5 * height};
}

// Rounds to whole pixels and gives left, top, right, bottom, as in "200 150 600 450".
std::string boxText(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", b.l, b.t, b.r, b.b);
    return text;
}

// Opaque needs a plain rectangle whose top colour byte is full and an accumulated alpha over 0.99:
// 0xFF202020 passes and 0x80202020 does not. The cast to unsigned keeps the shift from dragging
// the sign bit along.
bool opaqueFill(quonda::display::Displayable* shown, double alpha) {
    auto* solid = dynamic_cast<quonda::display::RectangleDisplayable*>(shown);
    return solid && (static_cast<uint32_t>(solid->color) >> 24) == 0xFF && alpha > 0.99;
}

bool isText(quonda::display::Displayable* shown) {
    return dynamic_cast<quonda::text::MutableTextDisplayable*>(shown) ||
           dynamic_cast<quonda::text::TextDisplayable*>(shown) ||
           dynamic_cast<quonda::text::FormattedTextDisplayable*>(shown);
}

// The first three sources are tried in turn and a later one replaces an earlier; the last two are
// used only while the text is still empty. Among a container's children the first non-empty
// formatted text wins.
std::string textOf(DisplayObject* node, quonda::display::Displayable* shown) {
    std::string s;
    // The pieces of a formatted text draw its words; the text is the whole one's.
    if (auto* whole = dynamic_cast<quonda::text::FormattedText*>(node->parent.get())) s = whole->txt.str();
    if (auto* plain = dynamic_cast<quonda::text::TextDisplayable*>(shown)) s = plain->getText().str();
    if (auto* bound = dynamic_cast<quonda::text::MutableTextDisplayable*>(shown); bound && bound->text)
        s = bound->text->getText().str();
    // A tooltip or a notice draws the formatted text it holds as its own drawable.
    if (auto* whole = dynamic_cast<quonda::text::FormattedText*>(node); s.empty() && whole) s = whole->txt.str();
    if (auto* holder = dynamic_cast<quonda::display::DisplayObjectContainer*>(node); s.empty() && holder)
        for (int32_t i = 0; i < holder->numChildren() && s.empty(); ++i)
            if (auto* held = dynamic_cast<quonda::text::FormattedText*>(holder->getChildAt(i).get()))
                s = held->txt.str();
    // Each item takes one line and its text comes last, so a line break inside the text would
    // split the item.
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// The key a key glyph shows now: what its bindings give its action.
std::string boundKeyOf(quonda::ui::KeyRenderer& glyph) {
    // Gives the action, then its key. A glyph without an action shows "?", and a missing table or
    // binding gives "none", so an unbound action "jump" reads "jump none". A key that is not a
    // keyboard key is named by its class and hash code.
    const rt::String action = glyph.key.isNull() ? rt::String("?") : glyph.key;
    auto* table = glyph.controls ? glyph.controls->get().as<quonda::controls::ControlSettings>() : nullptr;
    const rt::Dynamic bound = table ? table->getKey(rt::Dynamic(action)) : rt::Dynamic();
    std::string name = "none";
    if (auto* keyboard = bound.as<quonda::controls::KeyboardKey>()) {
        name = quonda::controls::KeyboardKey::getKeyName(keyboard->key).str();
    } else if (auto* other = bound.as<quonda::controls::AbstractKey>()) {
        const rt::ClassInfo* kind = rt::classInfoOf(rt::classOf(bound));
        name = (kind ? std::string(kind->shortName()) : std::string("key")) + " " + std::to_string(other->hashCode());
    }
    return action.str() + " " + name;
}

// The state of one walk. width and height must be set before node() is called, because the boxes
// are scaled by them.
class Walk {
public:
    std::ostringstream out;
    int windows = 0;
    int width = 0, height = 0;

    // The box holds pixels only when this returns true. The same holds for boxIn(), so node() can
    // reuse one box over its chain of tests.
    bool buttonIn(quonda::ui::Clickable* button, Box& box) const {
        if (!boxOfButton(button, box)) return false;
        box = toPixels(box, width, height);
        return true;
    }
    bool boxIn(DisplayObject* node, quonda::display::Displayable* shown, Box& box) const {
        if (!boxOf(node, shown, box)) return false;
        box = toPixels(box, width, height);
        return true;
    }

    void node(DisplayObject* n, double alpha, int window) {
        if (!n || !n->visible) return;
        // Opacity multiplies down the tree: a node at 0.01 in a parent at 0.5 comes to 0.005 and
        // is dropped with all its children.
        alpha *= n->get_alpha();
        if (alpha <= 0.01) return;
        quonda::display::Displayable* shown = n->displayable.get();
        Box box;
        // The menu classes are tested before the general Window, as their boxes are found in
        // another way. A MenuWindow without a usable plate prints nothing and takes no number, but
        // its children are still walked.
        if (dynamic_cast<ui::MenuOptions*>(n)) {
            if (boxIn(n, shown, box)) out << "logo " << boxText(box) << "\n";
        } else if (dynamic_cast<ui::MenuWindow*>(n)) {
            // The menu's own drawable dims the screen; its plate (the first child) is the panel.
            auto* menu = static_cast<ui::MenuWindow*>(n);
            rt::Ref<DisplayObject> plate = menu->numChildren() > 0 ? menu->getChildAt(0) : nullptr;
            if (plate && boxIn(plate.get(), plate->displayable.get(), box)) {
                // The walk has not reached the plate yet, so its own alpha is multiplied in here.
                const bool opaque = opaqueFill(plate->displayable.get(), alpha * plate->get_alpha());
                out << "window " << boxText(box) << (opaque ? " opaque" : " clear") << "\n";
                // Numbers follow the order of the "window" lines, from 0. The number goes to this
                // node's descendants only; siblings keep the one they were given.
                window = windows++;
            }
        } else if (dynamic_cast<quonda::ui::Window*>(n) && boxIn(n, shown, box)) {
            out << "window " << boxText(box) << (opaqueFill(shown, alpha) ? " opaque" : " clear") << "\n";
            window = windows++;
        } else if (auto* button = dynamic_cast<quonda::ui::Clickable*>(n); button && buttonIn(button, box)) {
            out << "button " << boxText(box) << " " << window << "\n";
        } else if (auto* glyph = dynamic_cast<quonda::ui::KeyRenderer*>(n); glyph && boxIn(n, shown, box)) {
            out << "key " << boxText(box) << " " << window << " " << boundKeyOf(*glyph) << "\n";
        } else if (isText(shown) && boxIn(n, shown, box)) {
            out << "text " << boxText(box) << " " << window << " " << textOf(n, shown) << "\n";
        }
        // Children are walked whether or not the node printed a line, so a button's label also
        // appears as a text line.
        if (auto* c = dynamic_cast<quonda::display::DisplayObjectContainer*>(n))
            for (int32_t i = 0; i < c->numChildren(); ++i) node(c->getChildAt(i).get(), alpha, window);
    }
};

}  // namespace

std::string DisplayTreeDump::describe(DisplayObject* root, int width, int height) {
    Walk walk;
    walk.width = width;
    walk.height = height;
    walk.out << "screen " << width << " " << height << "\n";
    // Starts fully opaque and with window -1, which marks items that lie in no window.
    walk.node(root, 1.0, -1);
    return walk.out.str();
}

bool DisplayTreeDump::write(const std::string& path) {
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    // Without an application or a root the file is not opened, so an earlier dump stays as it was.
    if (!app || !app->root) return false;
    std::ofstream file(path);
    file << describe(app->root.get(), app->getWidth(), app->getHeight());
    // A path that cannot be opened leaves the stream failed, which gives false here.
    return static_cast<bool>(file);
}

}  // namespace game
