#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace rt {

template <class Sig>
class MemberCall;

// One callback of a reflected member: a function pointer and one word. The game registers
// thousands of members at start, so each callback is two words instead of a general function
// object. A callable that is trivially copyable and fits in the word is kept in it (a member
// or function pointer, a pointer to a variable); a larger one is kept by the member that owns
// the callback (MemberInfo::bind) and the word points at it.
template <class R, class... A>
class MemberCall<R(A...)> {
public:
    template <class F>
    static constexpr bool fitsInline = sizeof(F) <= sizeof(void*) &&
                                       alignof(F) <= alignof(void*) && std::is_trivially_copyable_v<F>;

    MemberCall() noexcept = default;
    MemberCall(std::nullptr_t) noexcept {}

    template <class F, class = std::enable_if_t<fitsInline<F> && !std::is_same_v<F, MemberCall> &&
                                                std::is_invocable_r_v<R, const F&, A...>>>
    MemberCall(F f) noexcept : call_(&callInline<F>) {
        ::new (static_cast<void*>(word_)) F(f);
    }

    // A callable kept elsewhere for at least as long as this callback.
    template <class F>
    static MemberCall at(const F* f) noexcept {
        MemberCall c;
        c.call_ = &callAt<F>;
        ::new (static_cast<void*>(c.word_)) const F*(f);
        return c;
    }

    R operator()(A... a) const { return call_(word_, static_cast<A>(a)...); }
    explicit operator bool() const noexcept { return call_ != nullptr; }

private:
    using Word = unsigned char[sizeof(void*)];
    using Call = R (*)(const Word& word, A...);

    template <class F>
    static R callInline(const Word& word, A... a) {
        return (*std::launder(reinterpret_cast<const F*>(word)))(static_cast<A>(a)...);
    }
    template <class F>
    static R callAt(const Word& word, A... a) {
        return (**std::launder(reinterpret_cast<const F* const*>(word)))(static_cast<A>(a)...);
    }

    Call call_ = nullptr;
    alignas(void*) Word word_ = {};
};

}  // namespace rt
