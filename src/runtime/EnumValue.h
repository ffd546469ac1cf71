#pragma once

#include <string>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace rt {

class EnumInfo;

// A value of a registered enum: a constructor with its parameters. Two values are equal
// when they have the same enum and constructor and pairwise equal parameters.
class EnumValue final : public RefObj {
public:
    EnumValue(const EnumInfo* info, int index, std::vector<Dynamic> params);

    const EnumInfo* enumInfo() const noexcept { return info_; }
    const std::string& enumName() const noexcept;
    const std::string& constructorName() const noexcept;
    int index() const noexcept { return index_; }
    const std::vector<Dynamic>& params() const noexcept { return params_; }

    bool equals(const EnumValue& other) const;
    size_t hash() const noexcept;

    ValueKind valueKind() const override { return ValueKind::Enum; }
    String scriptText() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    const EnumInfo* info_;
    int index_;
    std::vector<Dynamic> params_;
};

}  // namespace rt
