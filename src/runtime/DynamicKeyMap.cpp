#include "runtime/DynamicKeyMap.h"

#include "runtime/EnumValueMap.h"
#include "runtime/MapMembers.h"
#include "runtime/ObjectMap.h"
#include "runtime/Tracer.h"

namespace rt {

template <class Self, class Hash, class Eq>
Ref<MapObj> DynamicKeyMap<Self, Hash, Eq>::mapCopy() const {
    auto copy = make<Self>();
    copy->table_ = table_;
    copy->changed();
    return copy;
}

template <class Self, class Hash, class Eq>
const BuiltinTable* DynamicKeyMap<Self, Hash, Eq>::builtins() const {
    return &objectMapMembers();
}

template <class Self, class Hash, class Eq>
void DynamicKeyMap<Self, Hash, Eq>::traverse(Tracer& t) {
    // Keys are held twice, by the entry and by the index.
    table_.forEach([&](const Dynamic& k, const Dynamic& v) {
        t(k);
        t(k);
        t(v);
    });
}

template class DynamicKeyMap<ObjectMap, IdentityKeyHash, IdentityKeyEq>;
template class DynamicKeyMap<EnumValueMap, EnumKeyHash, EnumKeyEq>;

}  // namespace rt
