#pragma once

// Widgets over a stand-in progress-bar skin that logs what the bars ask of it and hands out
// plain rectangles of the asked size, on an application over the fake platform.

#include <string>
#include <vector>

#include "FocusFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ProgressBarFactory.h"
#include "quonda/ui/RegisterWidgets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

class LogSkin : public ProgressBarFactory {
public:
    std::vector<std::string> calls;
    double inset = 0;  // pixels the fill leaves free at each end, as skins from data do

    rt::Dynamic createBG(double w, double h, int32_t color) override { return make("bg", w, h, color); }
    rt::Dynamic createProgress(double w, double h, int32_t color) override { return make("fill", w, h, color); }
    void setProgress(const rt::Dynamic& o, int32_t color) override { tint(o, color, 255); }
    void setBG(const rt::Dynamic&, int32_t) override {}
    double getPercent(double p, double length) override {
        return inset == 0 ? p : (inset + p * (length - 2 * inset)) / length;
    }
    double defaultWidth() override { return 128; }
    double defaultHeight() override { return 16; }
    double textMultiplier() override { return 0.5; }
    int32_t getTextSize(double h) override { return static_cast<int32_t>(h); }
    int32_t getTextOffsetY() override { return 0; }
    rt::Dynamic getFont() override { return {}; }

private:
    rt::Dynamic make(const char* what, double w, double h, int32_t color) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %g x %g %06x", what, w, h, static_cast<unsigned>(color));
        calls.emplace_back(line);
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, w, h).get()));
    }
};

class WidgetFixture : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        registerWidgets();
        skin = rt::make<LogSkin>();
    }
    void TearDown() override {
        skin = nullptr;
        FocusFixture::TearDown();
    }
    rt::Ref<LogSkin> skin;
};

}  // namespace quonda::ui::test
