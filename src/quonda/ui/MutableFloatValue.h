#pragma once

#include "quonda/ui/FloatValue.h"

namespace quonda::ui {

// A number option over an observable value, exchanged with its row as the fraction of the
// range min .. min + delta. Neither direction clamps.
class MutableFloatValue : public FloatValue {
    RT_CLASS(MutableFloatValue)
public:
    rt::Ref<common::mutable_::Mutable> value;
    rt::Dynamic data;
    double min = 0;
    double delta = 1;

    MutableFloatValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value, double min = 0,
                      double max = 1);

    double getValue() override;
    void setValue(double v) override;
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
    // A range from 0 to 1 (a volume) in per cent; a wide one (degrees, brightness) in whole
    // numbers; any other with two decimals at most.
    std::string valueText() override;
};

}  // namespace quonda::ui
