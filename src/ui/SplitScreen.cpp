#include "ui/SplitScreen.h"

#include "runtime/ClassBuilder.h"
#include "ui/Screen.h"

namespace ui {

namespace {

template <class F>
void eachSplitPart(const rt::Ref<rt::ArrayObj>& screens, F f) {
    if (!screens) return;
    const std::vector<rt::Dynamic> parts = screens->items;
    for (size_t i = 0; i < parts.size(); ++i)
        if (auto* s = parts[i].as<IScreen>()) f(*s, i, parts.size());
}

}  // namespace

SplitScreen::SplitScreen(rt::Ref<rt::ArrayObj> list) : screens(list ? std::move(list) : rt::make<rt::ArrayObj>()) {}

void SplitScreen::resize(int32_t width, int32_t height) {
    eachSplitPart(screens, [&](IScreen& s, size_t, size_t n) {
        const int32_t columns = n > 1 ? 2 : 1;
        const int32_t rows = n > 2 ? 2 : 1;
        s.resize(width / columns, height / rows);
    });
}

void SplitScreen::initScreen(const rt::Dynamic& container) {
    eachSplitPart(screens, [&](IScreen& s, size_t, size_t) { s.initScreen(container); });
}

void SplitScreen::destroyScreen(const rt::Dynamic& container) {
    eachSplitPart(screens, [&](IScreen& s, size_t, size_t) { s.destroyScreen(container); });
}

void SplitScreen::reflect(rt::ClassBuilder<SplitScreen>& c) {
    c.name("ui.SplitScreen")
        .ctor<rt::Ref<rt::ArrayObj>>()
        .field("screens", &SplitScreen::screens)
        .method("resize", &SplitScreen::resize)
        .method("initScreen", &SplitScreen::initScreen)
        .method("destroyScreen", &SplitScreen::destroyScreen);
}

}  // namespace ui
