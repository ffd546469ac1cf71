/*
 * Makes the bars, point displays, tooltips, buttons and sliders known to the class registry, as
 * the first of the four groups that registerClasses calls.
 */
#include "quonda/ui/RegisterWidgets.h"

#include "quonda/ui/Button.h"
#include "quonda/ui/Check.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/CompoundButton.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/ui/LinkButton.h"
#include "quonda/ui/MutableProgressBar.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/PointsDisplay.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/ProgressBar.h"
#include "quonda/ui/Slider.h"
#include "quonda/ui/SliderKnob.h"
#include "quonda/ui/StaticButton.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/Tooltip.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerWidgets() {
    rt::registerClass<ProgressBar>();
    rt::registerClass<MutableProgressBar>();
    rt::registerClass<PointFactory>();
    rt::registerClass<PointsDisplay>();
    rt::registerClass<Tooltip>();
    rt::registerClass<Popup>();
    rt::registerClass<StringTooltip>();
    rt::registerClass<Button>();
    rt::registerClass<Slider>();
    rt::registerClass<SliderKnob>();
    rt::registerClass<Check>();
    rt::registerClass<CloseButton>();
    rt::registerClass<CompoundButton>();
    rt::registerClass<StaticButton>();
    // LinkButton and KeyRenderer are also built from C++ by the functions given to
    // text::InlineWidgets, so changing their constructors means changing those functions in
    // Register.cpp as well as what scripts see.
    rt::registerClass<LinkButton>();
    rt::registerClass<KeyRenderer>();
}

}  // namespace quonda::ui
