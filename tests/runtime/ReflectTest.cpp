/*
 * Checks that script values can read, write, call and construct native members by name, using
 * small classes whose reflect() functions declare those members. The fixture registers Derived,
 * which brings in Sample, and holds one new Sample both as a Ref and as a Dynamic, so a test can
 * act through the name and check the native field, or the reverse. Two later groups leave the
 * fixture aside: one builds a chain of ClassInfo records by hand, the other counts passes over
 * reflect(). Those pass counts are static and not reset, so another test must not use the counting
 * classes first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using namespace rt;

namespace quonda_test {

// A small class with every kind of member.
class Sample : public RefObj {
    RT_CLASS(Sample)
public:
    // These native defaults differ from the ones reflect() declares (5, 0.5 and "dflt"), so a
    // result shows which set filled a missing argument.
    Sample(int32_t a = 0, double b = 0, String label = String("none")) : count(a), ratio(b), label(label) {}
    // Reached through the emptyFactory entry. emptyMade is the mark that tells this path from the
    // ordinary constructor; the other fields keep their initialisers.
    explicit Sample(EmptyInit) : emptyMade(true) {}

    int32_t count = 0;
    double ratio = 0;
    String label;
    bool flag = false;
    // Declared read-only by name. A write by name leaves the 9 in place without throwing.
    int32_t fixed = 9;
    Dynamic payload;
    Ref<Sample> next;
    // Declared with field(), while onChange uses functionField(). The field listing therefore
    // judges callback by the value it holds at the moment and leaves onChange out by its
    // declaration.
    Dynamic callback;
    Dynamic onChange;
    // Backs the property "width". The setter adds one and the getter doubles, so the numbers show
    // which path ran: writing 10 with accessors stores 11, and without them stores 10.
    double width_ = 0;
    // Lets a test prove that a plain read of "width" did not run the getter.
    int32_t getCalls = 0;
    bool emptyMade = false;

    double get_width() {
        ++getCalls;
        return width_ * 2;
    }
    double set_width(double w) {
        width_ = w + 1;
        return w;
    }
    double area(double w, double h) const { return w * h; }
    String describe(String prefix, int32_t n, bool b) {
        return String(prefix.str() + toText(Dynamic(n)).str() + (b ? "T" : "F"));
    }
    void setFlag(bool b) { flag = b; }
    // The -1 makes a null argument distinct from a real object whose count is 0.
    int32_t link(Sample* other) { return other ? other->count : -1; }
    String toString() const { return String("Sample#" + std::to_string(count)); }

    // Shared by all tests in the process, so a test that reads it has to set it first.
    static int32_t instances;
    static int32_t twice(int32_t v) { return v * 2; }
};

int32_t Sample::instances = 0;

void Sample::reflect(ClassBuilder<Sample>& c) {
    // The order of the field lines is part of what is tested, since fieldNames returns it. The
    // constructor has a default for each of its three parameters, while describe has two, which
    // belong to its last parameters, n and b; prefix has none.
    c.name("com.brellwick.quonda.test.Sample")
        .ctor<int32_t, double, String>({Dynamic(5), Dynamic(0.5), Dynamic("dflt")})
        .emptyFactory([] { return make<Sample>(EmptyInit{}); })
        .field("count", &Sample::count)
        .field("ratio", &Sample::ratio)
        .field("label", &Sample::label)
        .field("flag", &Sample::flag)
        .fieldReadOnly("fixed", &Sample::fixed)
        .field("payload", &Sample::payload)
        .field("next", &Sample::next)
        .field("callback", &Sample::callback)
        .functionField("onChange", &Sample::onChange)
        .property("width", &Sample::width_, &Sample::get_width, &Sample::set_width)
        .method("area", &Sample::area)
        .method("describe", &Sample::describe, {Dynamic(7), Dynamic(true)})
        .method("setFlag", &Sample::setFlag)
        .method("link", &Sample::link)
        .method("toString", &Sample::toString)
        .staticField("instances", &Sample::instances)
        .staticMethod("twice", &Sample::twice)
        .constant("LIMIT", Dynamic(10));
}

// Constructs its Sample part with count 1, so more() gives 3 + 1 = 4 on a new object. It declares
// no constructor in reflect() and can still be created by name.
class Derived : public Sample {
    RT_CLASS(Derived)
public:
    Derived() : Sample(1) {}
    // Starts non-null because the rule is checked on writes by name, not on construction or native
    // assignment. The type is Sample rather than Derived, so building one makes a single further
    // object and does not recurse.
    Ref<Sample> partner = make<Sample>();
    Dynamic anchor = Dynamic(1);
    int32_t extra = 3;
    int32_t more() const { return extra + count; }
};

void Derived::reflect(ClassBuilder<Derived>& c) {
    c.name("com.brellwick.quonda.test.Derived")
        .parent<Sample>()
        .nonNullField("partner", &Derived::partner)
        .nonNullField("anchor", &Derived::anchor)
        .field("extra", &Derived::extra)
        .method("more", &Derived::more);
}

// Classes that count the passes over their reflect() and the work they do at registration.
class Counted : public RefObj {
    RT_CLASS(Counted)
public:
    int32_t value = 7;
    // Goes up on each run of reflect(), whereas registrations goes up only when the onRegister
    // hook runs. Comparing the two shows that the second pass, which declares the members, does
    // not repeat the registration work.
    static int32_t passes;
    static int32_t registrations;
};
int32_t Counted::passes = 0;
int32_t Counted::registrations = 0;

void Counted::reflect(ClassBuilder<Counted>& c) {
    ++passes;
    // The unary plus turns the captureless lambda into a plain function pointer.
    c.onRegister(+[] { ++registrations; })
        .name("com.brellwick.quonda.test.Counted")
        .field("value", &Counted::value)
        .staticField("registrations", &Counted::registrations);
}

class CountedChild : public Counted {
    RT_CLASS(CountedChild)
public:
    double ratio = 0.5;
    // Hides the parent's counter of the same name, so the passes over the two classes are counted
    // apart.
    static int32_t passes;
};
int32_t CountedChild::passes = 0;

void CountedChild::reflect(ClassBuilder<CountedChild>& c) {
    ++passes;
    c.name("com.brellwick.quonda.test.CountedChild").parent<Counted>().field("ratio", &CountedChild::ratio);
}

class Contended : public RefObj {
    RT_CLASS(Contended)
public:
    int32_t a = 1;
    int32_t b = 2;
    // Atomic because the pass that declares the members runs on whichever thread needs them first;
    // a repeated pass would then show in the count without a data race on it.
    static std::atomic<int32_t> passes;
};
std::atomic<int32_t> Contended::passes{0};

void Contended::reflect(ClassBuilder<Contended>& c) {
    ++passes;
    c.name("com.brellwick.quonda.test.Contended").field("a", &Contended::a).field("b", &Contended::b);
}

}  // namespace quonda_test

namespace {

using quonda_test::Contended;
using quonda_test::Counted;
using quonda_test::CountedChild;
using quonda_test::Derived;
using quonda_test::Sample;

class ReflectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering the child registers its parent too: the registry test finds Sample before it
        // registers that class itself.
        registerClass<Derived>();
        sample = make<Sample>(4, 1.5, String("four"));
        // Refers to the same object as sample, so a write through o shows in sample's native
        // fields.
        o = Dynamic(sample);
    }
    Ref<Sample> sample;
    Dynamic o;
};

// Passes the name as a value, which makes callFunction look the member up on o. The list's array
// lives until the caller's full expression ends, so the pointer given to Args stays valid during
// the call.
Dynamic callArgs(const Dynamic& o, const char* name, std::initializer_list<Dynamic> args) {
    return callFunction(o, Dynamic(name), Args(args.begin(), args.size()));
}

TEST_F(ReflectTest, RegistryFindsClassesByFullNameAndParentFirst) {
    const ClassInfo* s = ClassRegistry::find("com.brellwick.quonda.test.Sample");
    const ClassInfo* d = ClassRegistry::find("com.brellwick.quonda.test.Derived");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(d, nullptr);
    // The short name is the part after the last dot.
    EXPECT_EQ(s->shortName(), "Sample");
    EXPECT_EQ(d->parent(), s);
    EXPECT_TRUE(d->isSubclassOf(s));
    EXPECT_FALSE(s->isSubclassOf(d));
    EXPECT_EQ(Sample::staticClassInfo(), s);
    EXPECT_EQ(registerClass<Sample>(), s);  // idempotent
    EXPECT_EQ(ClassRegistry::find("com.brellwick.quonda.test.Nothing"), nullptr);
}

TEST_F(ReflectTest, FieldsReadAndWriteWithConversion) {
    EXPECT_EQ(toInt(readMember(o, "count", true)), 4);
    EXPECT_EQ(toText(readMember(o, "label", false)).view(), "four");
    writeMember(o, "count", Dynamic(7.9), true);  // float into int truncates
    EXPECT_EQ(sample->count, 7);
    writeMember(o, "count", Dynamic(), true);  // null number becomes 0
    EXPECT_EQ(sample->count, 0);
    writeMember(o, "count", Dynamic(true), true);
    EXPECT_EQ(sample->count, 1);
    // The ratio was 1.5, so the 0 shows that a null is converted and stored on a plain write as
    // well.
    writeMember(o, "ratio", Dynamic(), false);
    EXPECT_EQ(sample->ratio, 0);
    writeMember(o, "flag", Dynamic(true), true);
    EXPECT_TRUE(sample->flag);
    writeMember(o, "flag", Dynamic(), true);  // null Bool becomes false
    EXPECT_FALSE(sample->flag);
    writeMember(o, "label", Dynamic(12), true);
    EXPECT_EQ(sample->label.view(), "12");
    writeMember(o, "fixed", Dynamic(1), true);  // read-only keeps its value
    EXPECT_EQ(sample->fixed, 9);
    writeMember(o, "next", Dynamic(make<AnonObj>()), true);  // wrong class becomes null
    EXPECT_FALSE(sample->next);
    auto other = make<Sample>(2);
    writeMember(o, "next", Dynamic(other), true);
    EXPECT_EQ(sample->next, other);
    EXPECT_EQ(readMember(o, "next", true).asObject(), other.get());
    sample->next = nullptr;
}

// A Float with a whole value reads as an Int: 3.0 comes back as Int and 3.25 as Float, though the
// native field is a double both times. This is why other tests compare such results through
// toNumber and do not test the kind.
TEST_F(ReflectTest, FloatFieldsReadUnderTheNumericRule) {
    sample->ratio = 3.0;
    EXPECT_TRUE(readMember(o, "ratio", true).isInt());
    sample->ratio = 3.25;
    EXPECT_TRUE(readMember(o, "ratio", true).isFloat());
}

TEST_F(ReflectTest, PropertiesGoThroughAccessorsOnlyWhenAsked) {
    writeMember(o, "width", Dynamic(10), true);  // setter stores w + 1
    EXPECT_EQ(sample->width_, 11);
    writeMember(o, "width", Dynamic(10), false);  // plain write stores directly
    EXPECT_EQ(sample->width_, 10);
    EXPECT_EQ(toNumber(readMember(o, "width", true)), 20);  // getter doubles
    EXPECT_EQ(sample->getCalls, 1);
    // Returns the stored 10, not the doubled 20, and the count staying at 1 confirms that the
    // getter was left out.
    EXPECT_EQ(toNumber(readMember(o, "width", false)), 10);
    EXPECT_EQ(sample->getCalls, 1);
    // The accessors are methods too.
    EXPECT_EQ(toNumber(callArgs(o, "get_width", {})), 20);
    // property() alone made the accessors callable, as reflect() has no method line for them. The
    // setter's own rule still applies: 1 is stored as 2.
    callArgs(o, "set_width", {Dynamic(1)});
    EXPECT_EQ(sample->width_, 2);
}

TEST_F(ReflectTest, MissingMembers) {
    // Reads are lenient where writes are strict. A missing member or a null object reads as null,
    // but writing an unknown name to a real object throws; only a write to null is ignored.
    EXPECT_TRUE(readMember(o, "nothing", true).isNull());
    EXPECT_TRUE(readMember(Dynamic(), "count", true).isNull());
    try {
        writeMember(o, "nothing", Dynamic(1), true);
        FAIL() << "no exception";
    } catch (const ScriptException& e) {
        EXPECT_EQ(toText(e.value()).view(), "Invalid field:nothing");
        EXPECT_STREQ(e.what(), "Invalid field:nothing");
    }
    // A method's name is not a writable field, so this fails just as an unknown name does.
    EXPECT_THROW(writeMember(o, "area", Dynamic(1), true), ScriptException);
    // Statics are not members of instances.
    EXPECT_TRUE(readMember(o, "instances", true).isNull());
    writeMember(Dynamic(), "count", Dynamic(1), true);  // null ignores the write
}

TEST_F(ReflectTest, MethodsAreBoundFunctionValues) {
    // The read binds the object into the function value. The arity therefore counts only w and h,
    // and the last call below still gets 2 * 5 = 10 with a null o.
    Dynamic area = readMember(o, "area", true);
    ASSERT_TRUE(isFunctionValue(area));
    EXPECT_EQ(area.as<Function>()->arity(), 2);
    EXPECT_EQ(toNumber(call(area, {Dynamic(3), Dynamic(4)})), 12);
    // Two reads of one method of one object are equal; other objects or methods are not.
    EXPECT_TRUE(dynamicEquals(area, readMember(o, "area", true)));
    EXPECT_FALSE(dynamicEquals(area, readMember(Dynamic(make<Sample>()), "area", true)));
    EXPECT_FALSE(dynamicEquals(area, readMember(o, "describe", true)));
    // A method keeps the object it was read from, whatever callFunction's o is.
    EXPECT_EQ(toNumber(callFunction(Dynamic(), area, std::vector<Dynamic>{Dynamic(2), Dynamic(5)})), 10);
}

// A value is a function by its kind alone; the kinds of function are still told apart.
TEST_F(ReflectTest, OnlyFunctionsAreTakenForFunctions) {
    const Dynamic method = readMember(o, "area", true);
    const Dynamic native = makeFunction([](Args) { return Dynamic(); });
    for (const Dynamic& f : {method, native}) EXPECT_NE(f.as<Function>(), nullptr);
    for (const Dynamic& v : {Dynamic(make<ArrayObj>()), Dynamic(make<AnonObj>()), o, Dynamic("f"), Dynamic()})
        EXPECT_EQ(v.as<Function>(), nullptr) << toText(v).view();
    // as<Function> accepts both kinds, while the narrower cast takes only what makeFunction built
    // and gives null for a bound method.
    EXPECT_NE(native.as<NativeFunction>(), nullptr);
    EXPECT_EQ(method.as<NativeFunction>(), nullptr);
    EXPECT_NE(method.as<const Function>(), nullptr);
}

TEST_F(ReflectTest, ArgumentConversionAndDefaults) {
    // 2.7 is truncated to 2 for the int32_t parameter and false prints as F, which gives "a2F".
    EXPECT_EQ(toText(callArgs(o, "describe", {Dynamic("a"), Dynamic(2.7), Dynamic(false)})).view(), "a2F");
    // Missing or null optional arguments take their defaults.
    EXPECT_EQ(toText(callArgs(o, "describe", {Dynamic("b")})).view(), "b7T");
    // An explicit null counts as a missing argument here, so n becomes 7 and b becomes true.
    EXPECT_EQ(toText(callArgs(o, "describe", {Dynamic("c"), Dynamic(), Dynamic()})).view(), "c7T");
    // A missing number without a default is 0, extra arguments are ignored.
    EXPECT_EQ(toNumber(callArgs(o, "area", {Dynamic(3)})), 0);
    EXPECT_EQ(toNumber(callArgs(o, "area", {Dynamic(3), Dynamic(2), Dynamic(9)})), 6);
    callArgs(o, "setFlag", {Dynamic(1)});
    EXPECT_TRUE(sample->flag);
    // An object of the wrong class arrives as null.
    EXPECT_EQ(toInt(callArgs(o, "link", {Dynamic(make<AnonObj>())})), -1);
    // The fixture's object passes itself and is accepted as a Sample, so link returns its count,
    // 4.
    EXPECT_EQ(toInt(callArgs(o, "link", {o})), 4);
}

TEST_F(ReflectTest, CallFunctionByName) {
    EXPECT_EQ(toNumber(callArgs(o, "area", {Dynamic(2), Dynamic(3)})), 6);
    try {
        // A name needs an object to be looked up on, so null fails before any lookup. An unknown
        // name on a real object gets as far as the call and fails there, with the other message.
        callFunction(Dynamic(), Dynamic("area"), Args());
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_EQ(toText(e.value()).view(), "Invalid object");
    }
    try {
        callFunction(o, Dynamic("nothing"), Args());
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_EQ(toText(e.value()).view(), "Null Function Pointer");
    }
    EXPECT_THROW(call(Dynamic(), {}), ScriptException);
    EXPECT_THROW(call(Dynamic(3), {}), ScriptException);
}

TEST_F(ReflectTest, InheritedMembers) {
    Dynamic d(make<Derived>());
    EXPECT_EQ(toInt(readMember(d, "count", true)), 1);
    // more() adds the child's extra, 3, to the inherited count, 1.
    EXPECT_EQ(toInt(callArgs(d, "more", {})), 4);
    EXPECT_EQ(toNumber(callArgs(d, "area", {Dynamic(2), Dynamic(2)})), 4);
    EXPECT_EQ(className(classOf(d)).view(), "com.brellwick.quonda.test.Derived");
    // Derived has no toString of its own, so the text comes from the inherited one, while classOf
    // above still names the object's actual class.
    EXPECT_EQ(toText(d).view(), "Sample#1");
}

TEST_F(ReflectTest, FieldNamesListFieldsInDeclaredOrderWithoutFunctions) {
    // With a function in it, this plain field drops out of the listing until it is cleared again.
    sample->callback = makeFunction([](Args) { return Dynamic(); });
    auto names = fieldNames(o);
    std::vector<std::string> got;
    for (const Dynamic& n : names->items) got.push_back(toText(n).str());
    // The property appears under its declared name, width, and last, because reflect() declares it
    // after the fields.
    EXPECT_EQ(got, (std::vector<std::string>{"count", "ratio", "label", "flag", "fixed", "payload", "next", "width"}));
    // A field declared for a callback stays out even while it is null; a plain field that
    // holds no function is listed.
    sample->callback = Dynamic();
    EXPECT_TRUE(sample->onChange.isNull());
    got.clear();
    // The listing has to be asked for again, since it depends on what callback held when it was
    // made.
    names = fieldNames(o);
    for (const Dynamic& n : names->items) got.push_back(toText(n).str());
    EXPECT_EQ(got, (std::vector<std::string>{"count", "ratio", "label", "flag", "fixed", "payload", "next", "callback",
                                             "width"}));
    // It is still read and written by name like any field.
    writeMember(o, "onChange", Dynamic(3), true);
    EXPECT_EQ(toInt(readMember(o, "onChange", true)), 3);
    sample->onChange = Dynamic();
    auto derived = fieldNames(Dynamic(make<Derived>()));
    // The parent's fields come first and the child's follow in their own order.
    EXPECT_EQ(toText(derived->items.back()).view(), "extra");
    EXPECT_EQ(toText(derived->items.front()).view(), "count");
    // A null or a class value gives an empty array rather than a null one, so the result can be
    // used without a check.
    EXPECT_TRUE(fieldNames(Dynamic())->items.empty());
    EXPECT_TRUE(fieldNames(classOf(o))->items.empty());
    sample->callback = Dynamic();
}

TEST_F(ReflectTest, HasMemberOnlyForAnonymousFieldsAndStatics) {
    Dynamic cls = classOf(o);
    EXPECT_FALSE(hasMember(o, "count"));
    EXPECT_TRUE(hasMember(cls, "instances"));
    EXPECT_TRUE(hasMember(cls, "twice"));
    EXPECT_FALSE(hasMember(cls, "LIMIT"));
    EXPECT_FALSE(hasMember(cls, "count"));
    auto anon = make<AnonObj>();
    // A field that was set to null still counts as present, while a name that was not set does
    // not.
    anon->set("x", Dynamic());
    EXPECT_TRUE(hasMember(Dynamic(anon), "x"));
    EXPECT_FALSE(hasMember(Dynamic(anon), "y"));
    EXPECT_FALSE(hasMember(Dynamic(makeArray()), "length"));
    EXPECT_FALSE(hasMember(Dynamic(), "x"));
}

TEST_F(ReflectTest, StaticsThroughTheClassValue) {
    Dynamic cls = classOf(o);
    ASSERT_TRUE(isClassValue(cls));
    // A class has one class value, so both routes lead to the same object and identity is enough
    // to compare classes.
    EXPECT_EQ(cls.asObject(), Sample::staticClassInfo()->classValue().asObject());
    Sample::instances = 3;
    EXPECT_EQ(toInt(readMember(cls, "instances", true)), 3);
    writeMember(cls, "instances", Dynamic(8), true);
    EXPECT_EQ(Sample::instances, 8);
    // Unlike an object of the class, which throws for an unknown name, the class value drops the
    // write.
    writeMember(cls, "unknown", Dynamic(8), true);  // ignored on a class
    EXPECT_EQ(toInt(callArgs(cls, "twice", {Dynamic(21)})), 42);
    Dynamic twice = readMember(cls, "twice", true);
    EXPECT_TRUE(dynamicEquals(twice, readMember(cls, "twice", true)));
    EXPECT_EQ(toInt(call(twice, {Dynamic(4)})), 8);
    EXPECT_TRUE(readMember(cls, "LIMIT", true).isNull());  // constants are listed only
    EXPECT_TRUE(readMember(cls, "count", true).isNull());
}

TEST_F(ReflectTest, CreateInstances) {
    Dynamic cls = Sample::staticClassInfo()->classValue();
    // Only count is passed. The ratio 0.5 and label "dflt" then come from the defaults in
    // reflect(), not from the C++ defaults 0 and "none".
    Dynamic made = createInstance(cls, std::vector<Dynamic>{Dynamic(2)});
    auto* s = made.as<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->ratio, 0.5);
    EXPECT_EQ(s->label.view(), "dflt");
    Dynamic empty = createEmptyInstance(cls);
    ASSERT_NE(empty.as<Sample>(), nullptr);
    EXPECT_TRUE(empty.as<Sample>()->emptyMade);
    // A value that is not a class gives null here and does not throw.
    EXPECT_TRUE(createInstance(Dynamic("x"), Args()).isNull());
    Dynamic d = createInstance(Derived::staticClassInfo()->classValue(), Args());
    ASSERT_NE(d.as<Derived>(), nullptr);
    EXPECT_EQ(d.as<Derived>()->count, 1);
}

TEST_F(ReflectTest, ClassOfAndNames) {
    EXPECT_EQ(className(classOf(o)).view(), "com.brellwick.quonda.test.Sample");
    // Only an instance of a registered class has a class value. Null, a number, an anonymous
    // object and a class value itself all give null.
    EXPECT_TRUE(classOf(Dynamic()).isNull());
    EXPECT_TRUE(classOf(Dynamic(3)).isNull());
    EXPECT_TRUE(classOf(Dynamic(make<AnonObj>())).isNull());
    EXPECT_TRUE(classOf(classOf(o)).isNull());
    EXPECT_EQ(toText(o).view(), "Sample#4");
    EXPECT_EQ(toText(classOf(o)).view(), "com.brellwick.quonda.test.Sample");
}

TEST_F(ReflectTest, KindTests) {
    EXPECT_TRUE(isArrayValue(Dynamic(makeArray())));
    EXPECT_FALSE(isArrayValue(o));
    EXPECT_FALSE(isMapValue(o));
    EXPECT_FALSE(isClassValue(o));
    EXPECT_FALSE(isArrayValue(Dynamic()));
}

TEST_F(ReflectTest, BindMethodFromNativeCode) {
    // Equality goes by object and method, so binding through a raw pointer and through a Ref gives
    // equal values even though they were made separately.
    Dynamic f1 = bindMethod(sample.get(), &Sample::area);
    Dynamic f2 = bindMethod(sample, &Sample::area);
    // The temporary Ref ends with this statement; after that the bound method is what holds the
    // new object.
    Dynamic f3 = bindMethod(make<Sample>().get(), &Sample::area);
    Dynamic f4 = bindMethod(sample.get(), &Sample::setFlag);
    EXPECT_TRUE(dynamicEquals(f1, f2));
    EXPECT_FALSE(dynamicEquals(f1, f3));
    EXPECT_FALSE(dynamicEquals(f1, f4));
    // Arguments are converted as in a call by name: the text "4" becomes a number, giving 2 * 4 =
    // 8.
    EXPECT_EQ(toNumber(call(f1, {Dynamic(2), Dynamic("4")})), 8);
    call(f4, {Dynamic(true)});
    EXPECT_TRUE(sample->flag);
}

TEST_F(ReflectTest, AnonymousObjectsGainFieldsOnWrite) {
    Dynamic a(make<AnonObj>());
    writeMember(a, "x", Dynamic(1), true);
    writeMember(a, "y", Dynamic("two"), false);
    EXPECT_EQ(toInt(readMember(a, "x", true)), 1);
    EXPECT_EQ(toText(readMember(a, "y", true)).view(), "two");
    auto names = fieldNames(a);
    ASSERT_EQ(names->items.size(), 2u);
    // Names come back in the order in which the fields were first written.
    EXPECT_EQ(toText(names->items[0]).view(), "x");
    writeMember(a, "f", makeFunction([](Args args) { return Dynamic(toInt(args[0]) + 1); }), true);
    EXPECT_EQ(toInt(callArgs(a, "f", {Dynamic(4)})), 5);
}

// A field declared non-null takes any value of its kind by name and refuses null, or a value
// that converts to null (an object of another class), with an error naming class and field;
// the field keeps what it held. Native code may still write anything.
TEST_F(ReflectTest, NonNullFieldsRefuseNullByName) {
    auto d = make<Derived>();
    const Dynamic dv(d);
    // Holds the original partner, so the check after the loop can show that it is the same object
    // and not merely some non-null one.
    const Ref<Sample> before = d->partner;
    struct Case {
        const char* field;
        Dynamic value;
    };
    // For partner, an array or a text converts to null because neither is a Sample. The anchor
    // field is a Dynamic and takes any kind, so only null itself is refused.
    const Case refused[] = {{"partner", Dynamic()}, {"partner", Dynamic(make<ArrayObj>())},
                            {"partner", Dynamic("text")}, {"anchor", Dynamic()}};
    for (const Case& c : refused) {
        try {
            writeMember(dv, c.field, c.value, true);
            // Records the failure and goes on, so one accepted value does not stop the remaining
            // cases from running.
            ADD_FAILURE() << c.field << " took " << toText(c.value).str();
        } catch (const ScriptException& e) {
            EXPECT_EQ(toText(e.value()).str(), std::string("Derived.") + c.field + " cannot be null");
        }
    }
    EXPECT_EQ(d->partner, before);
    EXPECT_EQ(toInt(d->anchor), 1);
    const auto other = make<Derived>();
    // A Derived is accepted because it is a subclass of the field's declared class.
    writeMember(dv, "partner", Dynamic(other), true);
    writeMember(dv, "anchor", Dynamic("any kind"), true);
    EXPECT_EQ(d->partner.get(), other.get());
    EXPECT_EQ(toText(d->anchor).view(), "any kind");
    // Plain writes (without accessors) are writes by name too.
    EXPECT_THROW(writeMember(dv, "partner", Dynamic(), false), ScriptException);
    // The rule does not cover native assignment, so code that reads the field by name may still
    // meet a null.
    d->partner = nullptr;
    EXPECT_TRUE(readMember(dv, "partner", true).isNull());
}

TEST_F(ReflectTest, CheckNotNullThrowsNullObjectReference) {
    Sample* none = nullptr;
    // Hands back the pointer it was given, so the check can stand inside a larger expression.
    EXPECT_EQ(checkNotNull(sample.get()), sample.get());
    try {
        checkNotNull(none);
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_EQ(toText(e.value()).view(), "Null Object Reference");
    }
}

// A chain twelve deep, as deep as the interface's classes: each level declares fields of its
// own and declares its parent's "shared" field and "act" method again. The first lookups of
// any of them come from four threads at once, at the deepest class.
TEST(ClassTablesTest, DeepChainsAnswerWithTheNearestDeclarationFromTheFirstLookupOnAnyThread) {
    constexpr int kDepth = 12;
    constexpr int kOwn = 20;
    auto fieldName = [](int level, int i) { return "f" + std::to_string(level) + "_" + std::to_string(i); };
    // Records are held by pointer, so their addresses stay put while the vector grows. Children
    // keep a pointer to their parent, and the checks compare owners by address.
    std::vector<std::unique_ptr<ClassInfo>> chain;
    std::vector<std::string> fields;
    std::vector<std::string> references;
    for (int level = 0; level < kDepth; ++level) {
        auto c = std::make_unique<ClassInfo>();
        c->setName("com.brellwick.quonda.test.Level" + std::to_string(level));
        if (level > 0) c->setParent(chain.back().get());
        for (int i = 0; i < kOwn; ++i) {
            MemberInfo& m = c->addMember(fieldName(level, i), MemberKind::Field);
            fields.push_back(m.name);
            // Only the first field of each level gets a trace function, so referenceFields should
            // list twelve names, f0_0 to f11_0, out of all the fields.
            if (i == 0) {
                m.trace = [](RefObj*, Tracer&) {};
                references.push_back(m.name);
            }
        }
        c->addMember("shared", MemberKind::Field);
        c->addMember("act", MemberKind::Method);
        c->addMember(level == 0 ? "origin" : "make", MemberKind::StaticMethod);
        // Closes this level before the next one takes it as a parent. Nothing in this loop looks a
        // member up, which leaves the first lookups to the threads.
        c->finish();
        chain.push_back(std::move(c));
    }
    fields.push_back("shared");  // a field declared again moves to its latest declaration
    const ClassInfo* deepest = chain.back().get();

    // Counted by the threads and checked once after they have joined, which keeps the test's
    // assertions on the main thread.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int level = 0; level < kDepth; ++level)
                for (int i = 0; i < kOwn; ++i) {
                    const MemberInfo* m = deepest->findMember(fieldName(level, i));
                    if (!m || m->owner != chain[level].get()) ++wrong;
                }
            for (const char* name : {"shared", "act"})
                if (!deepest->findMember(name) || deepest->findMember(name)->owner != deepest) ++wrong;
            // None of these is an instance member: make is declared only as a static, and f12_0
            // names a level past the last one, 11.
            for (const char* name : {"toString", "make", "f12_0", ""})
                if (deepest->findMember(name)) ++wrong;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);

    std::vector<std::string> order, refs;
    for (const MemberInfo* m : deepest->fieldOrder()) order.push_back(m->name);
    for (const MemberInfo* m : deepest->referenceFields()) refs.push_back(m->name);
    EXPECT_EQ(order, fields);
    EXPECT_EQ(refs, references);
    // A class in the middle sees its own declarations and its parents', never its children's;
    // statics are its own only.
    const ClassInfo* middle = chain[5].get();
    EXPECT_EQ(middle->findMember("shared")->owner, middle);
    EXPECT_EQ(middle->findMember(fieldName(0, 3))->owner, chain[0].get());
    EXPECT_EQ(middle->findMember(fieldName(6, 0)), nullptr);
    // Levels 0 to 5 give 6 * 20 = 120 fields, and shared counts once although all six declare it.
    EXPECT_EQ(middle->fieldOrder().size(), 6u * kOwn + 1);
    EXPECT_EQ(middle->findStatic("make")->owner, middle);
    EXPECT_EQ(middle->findStatic("origin"), nullptr);
    EXPECT_EQ(chain[0]->findStatic("origin")->owner, chain[0].get());
    EXPECT_EQ(middle->findStatic("shared"), nullptr);
}

// Registration reads a class's name and parent only; the members, constructor and factory
// are declared the first time anything asks for them, by one more pass over reflect(), and
// what the class does at registration is not done again then.
TEST(ClassDefinitionTest, RegistrationDeclaresTheClassAndTheFirstNeedItsMembers) {
    const ClassInfo* child = registerClass<CountedChild>();
    const ClassInfo* base = Counted::staticClassInfo();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(ClassRegistry::find("com.brellwick.quonda.test.CountedChild"), child);
    EXPECT_EQ(child->parent(), base);
    EXPECT_EQ(child->shortName(), "CountedChild");
    EXPECT_FALSE(child->classValue().isNull());
    // Registering the child has passed once over each class, the parent included.
    EXPECT_EQ(Counted::passes, 1);
    EXPECT_EQ(CountedChild::passes, 1);
    EXPECT_EQ(Counted::registrations, 1);

    // An inherited field: the child's members come with its parent's.
    const MemberInfo* value = child->findMember("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->owner, base);
    // The field belongs to the parent, but looking it up through the child defines both classes,
    // so each count rises from 1 to 2.
    EXPECT_EQ(Counted::passes, 2);
    EXPECT_EQ(CountedChild::passes, 2);
    EXPECT_EQ(Counted::registrations, 1);

    // Neither class declares a constructor or an empty factory, yet both ways of creating an
    // instance work and need no further pass.
    Dynamic made = child->construct(Args());
    ASSERT_NE(made.as<CountedChild>(), nullptr);
    EXPECT_EQ(readMember(made, "ratio", false).asFloat(), 0.5);
    EXPECT_EQ(readMember(made, "value", false).asInt(), 7);
    EXPECT_EQ(readMember(base->classValue(), "registrations", false).asInt(), 1);
    EXPECT_FALSE(child->createEmpty().isNull());
    EXPECT_EQ(Counted::passes, 2);
    EXPECT_EQ(CountedChild::passes, 2);
    EXPECT_EQ(registerClass<CountedChild>(), child);
    EXPECT_EQ(CountedChild::passes, 2);
}

// The first needs of a registered class come from eight threads at once: its members are
// declared once, and every thread sees all of them.
TEST(ClassDefinitionTest, FirstNeedsOnManyThreadsDeclareTheMembersOnce) {
    const ClassInfo* c = registerClass<Contended>();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Captures t by value because the loop goes on changing it while the threads run; c and
        // wrong outlive the threads and are shared by reference.
        threads.emplace_back([&, t] {
            // Eight threads over four cases put two on each kind of first need: a lookup, the list
            // of own members, construction, and the field order.
            switch (t % 4) {
            case 0:
                if (!c->findMember("a") || !c->findMember("b")) ++wrong;
                break;
            case 1:
                if (c->ownMembers().size() != 2) ++wrong;
                break;
            case 2:
                if (!c->canConstruct() || c->construct(Args()).as<Contended>() == nullptr) ++wrong;
                break;
            default:
                if (c->fieldOrder().size() != 2) ++wrong;
                break;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // One pass came from registration and one from the first need, which all eight threads share.
    EXPECT_EQ(Contended::passes.load(), 2);
}

TEST(ScriptExceptionTest, CarriesAnyValueAndAStack) {
    // what() gives the text of the value alone, and printable() adds each stack entry on a line of
    // its own.
    ScriptException e(Dynamic(42), {"at a (x:1)", "at b (y:2)"});
    EXPECT_STREQ(e.what(), "42");
    EXPECT_EQ(e.printable(), "42\nat a (x:1)\nat b (y:2)");
    // An array can be thrown as well, so a handler cannot assume that the value is a text.
    EXPECT_THROW(throwValue(Dynamic(makeArray())), ScriptException);
    try {
        invalidCast();
    } catch (const ScriptException& x) {
        EXPECT_EQ(toText(x.value()).view(), "Invalid Cast");
    }
}

}  // namespace
