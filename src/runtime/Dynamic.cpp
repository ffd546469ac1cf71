#include "runtime/Dynamic.h"

#include <cmath>

namespace rt {

Dynamic::Dynamic(const String& s) noexcept : Dynamic() {
    if (!s.isNull()) {
        s_ = s.rep();
        String::retainRep(s_);
        kind_ = Kind::String;
    }
}

Dynamic::Dynamic(String&& s) noexcept : Dynamic() {
    if (!s.isNull()) {
        String moved(std::move(s));
        s_ = moved.rep();
        String::retainRep(s_);
        kind_ = Kind::String;
    }
}

Dynamic::Dynamic(const RefObj* o) noexcept : Dynamic() {
    if (o) {
        o->retain();
        o_ = const_cast<RefObj*>(o);
        kind_ = Kind::Object;
    }
}

Dynamic Dynamic::number(double v) noexcept {
    if (v >= -1.0 && v <= 255.0) {
        auto i = static_cast<int32_t>(v);
        if (static_cast<double>(i) == v) return Dynamic(i);
    }
    return Dynamic(v);
}

void Dynamic::retainCounted() const noexcept {
    if (kind_ == Kind::Object)
        o_->retain();
    else
        String::retainRep(s_);
}

void Dynamic::releaseCounted() const noexcept {
    if (kind_ == Kind::Object)
        o_->release();
    else
        String::releaseRep(s_);
}

String Dynamic::asString() const noexcept {
    if (kind_ != Kind::String) return String();
    String::retainRep(s_);
    return String::adopt(s_);
}

std::string_view Dynamic::stringView() const noexcept {
    if (kind_ != Kind::String) return {};
    return std::string_view(s_->data, s_->size);
}

}  // namespace rt
