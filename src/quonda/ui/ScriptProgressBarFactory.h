#pragma once

#include <cstdint>

#include "quonda/ui/ProgressBarFactory.h"
#include "quonda/ui/ScriptSkin.h"

namespace quonda::ui {

// A progress-bar skin made of a script's object that answers the eleven operations by name.
// It has no class of its own: by reflection it is a ProgressBarFactory.
class ScriptProgressBarFactory final : public ProgressBarFactory {
public:
    explicit ScriptProgressBarFactory(rt::Dynamic target);

    // True when the value answers all eleven operations.
    static bool answers(const rt::Dynamic& v);

    rt::Dynamic createBG(double width, double height, int32_t color) override;
    rt::Dynamic createProgress(double width, double height, int32_t color) override;
    void setProgress(const rt::Dynamic& displayObject, int32_t color) override;
    void setBG(const rt::Dynamic& displayObject, int32_t color) override;
    double getPercent(double progress, double length) override;
    double defaultWidth() override;
    double defaultHeight() override;
    double textMultiplier() override;
    int32_t getTextSize(double barHeight) override;
    int32_t getTextOffsetY() override;
    rt::Dynamic getFont() override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    ScriptSkin skin_;
};

}  // namespace quonda::ui
