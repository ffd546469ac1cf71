/*
 * Makes the setting values, the option rows that show them and their editing buttons known to the
 * class registry. It is one flat list run by registerClasses after the widget and window groups,
 * and it keeps no state of its own.
 */
#include "quonda/ui/RegisterOptions.h"

#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/BoolValue.h"
#include "quonda/ui/CheckboxOption.h"
#include "quonda/ui/ChoiceOption.h"
#include "quonda/ui/FloatValue.h"
#include "quonda/ui/InputOption.h"
#include "quonda/ui/IntValue.h"
#include "quonda/ui/LanguageOption.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableOptionValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/ui/MutableValue.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/OptionValue.h"
#include "quonda/ui/PointOption.h"
#include "quonda/ui/Points.h"
#include "quonda/ui/SliderOption.h"
#include "quonda/ui/Spinner.h"
#include "quonda/ui/StringButton.h"
#include "quonda/ui/StringRenderer.h"
#include "quonda/ui/StringValue.h"
#include "quonda/ui/ToggleButton.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerOptions() {
    // A class becomes visible to scripts only through such a line, and the template needs the full
    // class, hence the include for it above. The script name and the members offered are not
    // chosen here but in the class's own reflect function, as in ScrollWindow::reflect.
    rt::registerClass<BoolValue>();
    rt::registerClass<IntValue>();
    rt::registerClass<FloatValue>();
    rt::registerClass<OptionValue>();
    rt::registerClass<StringValue>();
    rt::registerClass<MutableBoolValue>();
    rt::registerClass<MutableIntValue>();
    rt::registerClass<MutableFloatValue>();
    rt::registerClass<MutableOptionValue>();
    rt::registerClass<ArrayOptionValue>();
    rt::registerClass<MutableStringValue>();
    rt::registerClass<MutableValue>();
    rt::registerClass<LanguageOption>();
    rt::registerClass<StringButton>();
    rt::registerClass<ToggleButton>();
    rt::registerClass<Points>();
    rt::registerClass<ChoiceOption>();
    rt::registerClass<CheckboxOption>();
    rt::registerClass<PointOption>();
    rt::registerClass<SliderOption>();
    rt::registerClass<InputOption>();
    rt::registerClass<Spinner>();
    // MyTextField has no include under its own name; one of the headers above brings it in.
    rt::registerClass<MyTextField>();
    rt::registerClass<OptionRenderer>();
    rt::registerClass<StringRenderer>();
}

}  // namespace quonda::ui
