/*
 * Presents a list of screens as one screen by forwarding each call to the elements that implement
 * IScreen and skipping the others. A resize divides the window into cells, while initialisation
 * also merges the static adaptive-only flag of the screens into one value.
 */
#include "ui/SplitScreen.h"

#include "quonda/controls/AdaptiveControls.h"
#include "runtime/ClassBuilder.h"
#include "ui/Screen.h"

namespace ui {

SplitScreen::SplitScreen(rt::Ref<rt::ArrayObj> list) : screens(list ? std::move(list) : rt::make<rt::ArrayObj>()) {}

namespace {

// Returns a copy, so a screen that alters the list while it is being called cannot disturb the
// running loop. A null list gives an empty one.
std::vector<rt::Dynamic> parts(const rt::Ref<rt::ArrayObj>& screens) {
    return screens ? screens->items : std::vector<rt::Dynamic>();
}

}  // namespace

void SplitScreen::resize(int32_t width, int32_t height) {
    const std::vector<rt::Dynamic> list = parts(screens);
    const size_t n = list.size();
    if (n == 1) {
        if (auto* s = list[0].as<IScreen>()) s->resize(width, height);
        return;
    }
    if (n == 0) return;
    // Two columns, filled row by row; pixels left over by the division stay uncovered.
    const int32_t rows = int32_t((n + 1) / 2);
    // Three screens in 1280 by 720 give two rows and cells of 640 by 360, with the third screen at
    // (0, 360). Two screens give one row of full height.
    const int32_t w = width / 2, h = height / rows;
    for (size_t i = 0; i < n; ++i) {
        if (auto* screen = list[i].as<Screen>()) {
            screen->set_x(double(w * int32_t(i % 2)));
            screen->set_y(double(h * int32_t(i / 2)));
        }
        if (auto* s = list[i].as<IScreen>()) s->resize(w, h);
    }
}

void SplitScreen::initScreen(const rt::Dynamic& container) {
    // The pointer follows the device in use only when every screen is on the adaptive front.
    bool adaptiveOnly = true;
    for (const rt::Dynamic& part : parts(screens)) {
        auto* s = part.as<IScreen>();
        if (!s) continue;
        // The flag is static, so it is read right after each screen's turn, before the next screen
        // can overwrite it.
        s->initScreen(container);
        if (!quonda::controls::AdaptiveControls::ADAPTIVE_ONLY) adaptiveOnly = false;
    }
    quonda::controls::AdaptiveControls::ADAPTIVE_ONLY = adaptiveOnly;
}

void SplitScreen::destroyScreen(const rt::Dynamic& container) {
    for (const rt::Dynamic& part : parts(screens))
        if (auto* s = part.as<IScreen>()) s->destroyScreen(container);
}

void SplitScreen::reflect(rt::ClassBuilder<SplitScreen>& c) {
    c.name("ui.SplitScreen")
        .ctor<rt::Ref<rt::ArrayObj>>()
        .fieldReadOnly("screens", &SplitScreen::screens)
        .method("resize", &SplitScreen::resize)
        .method("initScreen", &SplitScreen::initScreen)
        .method("destroyScreen", &SplitScreen::destroyScreen);
}

}  // namespace ui
