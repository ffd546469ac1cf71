#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "ui/IScreen.h"

namespace ui {

// The screens of several local players at once, each given a share of the window. It is
// no region of its own: windows of the whole game go to the whole-window container.
class SplitScreen : public rt::RefObj, public IScreen {
    RT_CLASS(SplitScreen)
public:
    rt::Ref<rt::ArrayObj> screens;

    explicit SplitScreen(rt::Ref<rt::ArrayObj> screens);

    // Two columns of cells, as many rows as needed; a single screen takes the whole window.
    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;
};

}  // namespace ui
