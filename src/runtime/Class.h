#pragma once

// Light header every script-visible class includes: the RT_CLASS macro and forward
// declarations. The binding templates live in runtime/ClassBuilder.h, which only the .cpp
// that defines reflect() includes.

#include "runtime/Ref.h"
#include "runtime/RefObj.h"

namespace rt {

class ClassInfo;
template <class T>
class ClassBuilder;

}  // namespace rt

// Declares the class's reflection hooks. Put it first in the class body; it leaves the
// access at private. Define `void T::reflect(rt::ClassBuilder<T>& c)` in the .cpp.
// reflect() runs at registration and once more when the class is first used: cold, so that
// the linker keeps every class's together instead of one in each part of the program.
#define RT_CLASS(T)                                              \
public:                                                          \
    static const ::rt::ClassInfo* staticClassInfo() noexcept {   \
        return ::rt::detail::classInfoOf<T>;                     \
    }                                                            \
    const ::rt::ClassInfo* classInfo() const override {          \
        return ::rt::detail::classInfoOf<T>;                     \
    }                                                            \
    [[gnu::cold]] static void reflect(::rt::ClassBuilder<T>& c); \
                                                                 \
private:

// The same hooks for an interface that RefObjs implement beside their own class (a screen
// region, say): it has a class record of its own, which implementing classes name with
// ClassBuilder::implements, but no object is of it alone.
#define RT_INTERFACE(T)                                        \
public:                                                        \
    static const ::rt::ClassInfo* staticClassInfo() noexcept { \
        return ::rt::detail::classInfoOf<T>;                   \
    }                                                          \
    static void reflect(::rt::ClassBuilder<T>& c);             \
                                                               \
private:
