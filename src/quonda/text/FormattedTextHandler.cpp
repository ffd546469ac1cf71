/*
 * Describes the handler interface to the script runtime by hand, as a ClassInfo with four callable
 * members. Each member casts the receiver to a C++ handler, converts the dynamic arguments to
 * native types and wraps the result again. A change to a virtual method's parameters has to be
 * repeated in its arity and conversions here.
 */
#include "quonda/text/FormattedTextHandler.h"

#include <memory>

#include "quonda/text/CharacterPlacer.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

namespace {

// An operation of the interface, called on an object that must be a C++ handler.
void addOperation(rt::ClassInfo& info, const char* name, int arity,
                  rt::Dynamic (*body)(FormattedTextHandler&, rt::Args)) {
    rt::MemberInfo& m = info.addMember(name, rt::MemberKind::Method);
    m.arity = arity;
    m.invoke = [body](rt::RefObj* o, rt::Args a) {
        // FormattedTextHandler does not derive from RefObj, so reaching it takes a dynamic_cast
        // across the object's bases. A null receiver fails in checkNotNull, an object of another
        // class in invalidCast.
        FormattedTextHandler* h = dynamic_cast<FormattedTextHandler*>(rt::checkNotNull(o));
        if (!h) rt::invalidCast();
        return body(*h, a);
    };
}

}  // namespace

void FormattedTextHandler::registerInterface() {
    static bool registered = false;
    if (registered) return;
    auto info = std::make_unique<rt::ClassInfo>();
    info->setName(kClassName);
    addOperation(*info, "createPlacer", 5, [](FormattedTextHandler& h, rt::Args a) {
        return rt::Dynamic(h.createPlacer(rt::toNumber(rt::argOr(a, 0)), rt::toBool(rt::argOr(a, 1)),
                                          rt::toInt(rt::argOr(a, 2)), rt::toBool(rt::argOr(a, 3)),
                                          rt::toNumber(rt::argOr(a, 4))));
    });
    addOperation(*info, "startCustomTag", 4, [](FormattedTextHandler& h, rt::Args a) {
        const rt::Dynamic& parameter = rt::argOr(a, 1);
        // A null parameter becomes an empty string here, so the handler is not given the textual
        // form of null.
        return rt::Dynamic(h.startCustomTag(rt::toText(rt::argOr(a, 0)),
                                            parameter.isNull() ? rt::String() : rt::toText(parameter),
                                            rt::argOr(a, 2).asRef<rt::ObjectMap>(), rt::argOr(a, 3)));
    });
    addOperation(*info, "endCustomTag", 1, [](FormattedTextHandler& h, rt::Args a) {
        return rt::Dynamic(h.endCustomTag(rt::toText(rt::argOr(a, 0))));
    });
    addOperation(*info, "getControls", 0, [](FormattedTextHandler& h, rt::Args) { return h.getControls(); });
    info->finish();
    rt::ClassRegistry::add(std::move(info));
    // Set only after the registry has taken the info, so a registration that ends in an exception
    // can be tried again.
    registered = true;
}

}  // namespace quonda::text
