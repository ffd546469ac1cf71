/*
 * Gives setting handles their shared behaviour: value access raises an error until a concrete kind
 * overrides it, listeners are ignored, and the label is looked up by id.
 */
#include "quonda/ui/SettingHandle.h"

#include <string>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

template <class V, class P>
SettingHandle<V, P>::SettingHandle(const rt::String& id_, const char* kind) : id(id_), kind_(kind) {}

template <class V, class P>
V SettingHandle<V, P>::getValue() {
    // For the kind "BoolValue" the message starts with "BoolValue.getValue".
    rt::throwError(std::string(kind_) + ".getValue is not implemented by this kind");
}

template <class V, class P>
void SettingHandle<V, P>::setValue(P) {
    rt::throwError(std::string(kind_) + ".setValue is not implemented by this kind");
}

template <class V, class P>
void SettingHandle<V, P>::addListener(const rt::Dynamic&) {}

template <class V, class P>
void SettingHandle<V, P>::removeListener(const rt::Dynamic&) {}

template <class V, class P>
rt::Ref<common::mutable_::Mutable> SettingHandle<V, P>::getLabel(const rt::String& section) {
    return optionLabel(id, section);
}

// The template bodies are visible only here, so another value type needs a line here and a
// matching extern declaration in the header.
template class SettingHandle<bool>;
template class SettingHandle<double>;
template class SettingHandle<rt::String, const rt::String&>;

}  // namespace quonda::ui
