/*
 * Passes the observable value classes of this package to the runtime one by one; the script name,
 * parent, constructor and fields of a class come from its own reflect.
 */
#include "quonda/common/mutable/Register.h"

#include "quonda/common/mutable/BoolMutable.h"
#include "quonda/common/mutable/Concat.h"
#include "quonda/common/mutable/Concat2.h"
#include "quonda/common/mutable/FloatToIntMutable.h"
#include "quonda/common/mutable/ListMutable.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/MutableMutable.h"
#include "quonda/common/mutable/MutableTemplate.h"
#include "quonda/common/mutable/MutableTemplateStatic.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/common/mutable/ToStringMutable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common::mutable_ {

void registerClasses() {
    // Mutable comes before the kinds whose reflect names it as parent, such as Static and
    // MutableTemplate, so the base is registered ahead of them.
    rt::registerClass<Mutable>();
    rt::registerClass<Static>();
    rt::registerClass<BoolMutable>();
    rt::registerClass<Concat>();
    rt::registerClass<ListMutable>();
    rt::registerClass<Concat2>();
    rt::registerClass<FloatToIntMutable>();
    rt::registerClass<ToStringMutable>();
    rt::registerClass<MutableMutable>();
    rt::registerClass<MutableTemplate>();
    rt::registerClass<MutableTemplateStatic>();
}

}  // namespace quonda::common::mutable_
