#include "quonda/common/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/common/Bytes.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Register.h"
#include "quonda/common/Storage.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::common {
namespace {

using testsupport::expectScriptError;

// Old values of the "updated" events an entry dispatches, as texts.
struct Heard {
    std::shared_ptr<std::vector<std::string>> olds = std::make_shared<std::vector<std::string>>();
    explicit Heard(Data& d) {
        d.addEventListener(rt::String("updated"), rt::makeFunction([o = olds](rt::Args a) {
                               o->push_back(rt::toText(a[0].as<event::ObjectEvent>()->object).str());
                               return rt::Dynamic();
                           }));
    }
    size_t count() const { return olds->size(); }
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    void TearDown() override { rt::Collector::collect(); }
};

TEST_F(DataTest, AnEmptyEntryAnswersNullToEveryGetter) {
    auto d = Data::empty(rt::String("k"));
    EXPECT_EQ(d->id.str(), "k");
    EXPECT_FALSE(d->hasData());
    EXPECT_FALSE(d->isArray());
    EXPECT_TRUE(d->getInt().isNull());
    EXPECT_TRUE(d->getFloat().isNull());
    EXPECT_TRUE(d->getDouble().isNull());
    EXPECT_TRUE(d->getString().isNull());
    EXPECT_TRUE(d->getBool().isNull());
    EXPECT_EQ(d->getBytes(), nullptr);
    EXPECT_EQ(d->getObject(), nullptr);
    EXPECT_TRUE(d->getArray().isNull());
}

// Each getter answers only its own code; nothing is converted between codes.
TEST_F(DataTest, GettersAnswerOnlyTheirOwnCode) {
    auto d = Data::empty(rt::String("k"));
    d->setFloat(rt::Dynamic(5));
    EXPECT_EQ(d->getFloat().asNumber(), 5);
    EXPECT_TRUE(d->getInt().isNull());
    EXPECT_TRUE(d->getDouble().isNull());
    d->setString({});
    EXPECT_TRUE(d->hasData());
    EXPECT_TRUE(d->getString().isNull());
    d->setArray(14, rt::Dynamic(rt::makeArray()));
    EXPECT_EQ(d->type_, 21);
    EXPECT_TRUE(d->isArray(14));
    EXPECT_TRUE(d->getArray().isNull());
    auto list = rt::makeArray({rt::Dynamic(1)});
    d->setArray(1, rt::Dynamic(list));
    EXPECT_EQ(d->getArray().asObject(), list.get());  // the array itself
}

TEST_F(DataTest, SettersStoreTheFormOfTheirCode) {
    struct Case {
        const char* what;
        void (Data::*setter)(const rt::Dynamic&);
        rt::Dynamic in;
        int32_t type;
        const char* stored;
    };
    const Case cases[] = {
        {"int of null", &Data::setInt, {}, Data::INTEGER, "0"},
        {"int of 2.9", &Data::setInt, rt::Dynamic(2.9), Data::INTEGER, "2"},
        {"float of null", &Data::setFloat, {}, Data::FLOAT, "0"},
        {"double of 7", &Data::setDouble, rt::Dynamic(7), Data::DOUBLE, "7"},
        {"string of 12", &Data::setString, rt::Dynamic(12), Data::STRING, "12"},
        {"bool of 2", &Data::setBool, rt::Dynamic(2), Data::BOOLEAN, "true"},
        {"bool of 0", &Data::setBool, rt::Dynamic(0), Data::BOOLEAN, "false"},
        {"bool of null", &Data::setBool, {}, Data::BOOLEAN, "false"},
        {"bytes of a text", &Data::setBytes, rt::Dynamic("x"), Data::BYTES, "null"},
    };
    for (const auto& c : cases) {
        auto d = Data::empty(rt::String("k"));
        (d.get()->*c.setter)(c.in);
        EXPECT_EQ(d->type_, c.type) << c.what;
        EXPECT_EQ(rt::toText(d->value).str(), c.stored) << c.what;
    }
}

TEST_F(DataTest, ACodeChangeOverAnEqualValueOfTheSameKindTellsNobody) {
    auto d = Data::empty(rt::String("k"));
    d->setFloat(rt::Dynamic(5));
    Heard heard(*d);
    d->setInt(rt::Dynamic(5));
    EXPECT_EQ(heard.count(), 0u);
    EXPECT_EQ(d->type_, Data::INTEGER);
    EXPECT_EQ(d->getInt().asInt(), 5);
}

// An equal value of another kind (the change test counts a number and any text, or 1 and
// true, as equal) must not leave the old value under the new code, where its getter and
// the writer would fail: the new value is stored and the change is told.
TEST_F(DataTest, ACodeChangeOverAnEqualValueOfAnotherKindStoresAndTells) {
    struct Case {
        const char* what;
        void (*before)(Data&);
        void (*after)(Data&);
        const char* value;
    };
    const Case cases[] = {
        {"int over a text", [](Data& d) { d.setString(rt::Dynamic("abc")); }, [](Data& d) { d.setInt(rt::Dynamic(3)); },
         "3"},
        {"text over an int", [](Data& d) { d.setInt(rt::Dynamic(3)); }, [](Data& d) { d.setString(rt::Dynamic("3")); },
         "3"},
        {"bool over 1", [](Data& d) { d.setInt(rt::Dynamic(1)); }, [](Data& d) { d.setBool(rt::Dynamic(true)); },
         "true"},
        {"int over true", [](Data& d) { d.setBool(rt::Dynamic(true)); }, [](Data& d) { d.setInt(rt::Dynamic(1)); },
         "1"},
        {"copy of a text over a number", [](Data& d) { d.setFloat(rt::Dynamic(2)); },
         [](Data& d) {
             auto other = Data::empty(rt::String("o"));
             other->setString(rt::Dynamic("two"));
             d.copy(other.get());
         },
         "two"},
    };
    for (const auto& c : cases) {
        auto d = Data::empty(rt::String("k"));
        c.before(*d);
        Heard heard(*d);
        c.after(*d);
        EXPECT_EQ(heard.count(), 1u) << c.what;
        EXPECT_EQ(rt::toText(d->value).str(), c.value) << c.what;
        // The entry reads and writes under its new code.
        auto record = rt::make<Storage>();
        record->get("k")->copy(d.get());
        record->write(rt::make<BytesOutput>().get());
    }
}

TEST_F(DataTest, AddIntAndAddFloat) {
    auto d = Data::empty(rt::String("k"));
    EXPECT_EQ(d->addInt(3), 3);
    EXPECT_EQ(d->type_, Data::INTEGER);
    Heard heard(*d);
    EXPECT_EQ(d->addInt(2), 5);
    ASSERT_EQ(heard.count(), 1u);
    EXPECT_EQ((*heard.olds)[0], "3");
    d->setInt(rt::Dynamic(INT32_MAX));
    EXPECT_EQ(d->addInt(1), INT32_MIN);  // wraps
    d->setString(rt::Dynamic("s"));
    EXPECT_EQ(d->addInt(1), 0);
    EXPECT_EQ(d->getString().str(), "s");
    auto f = Data::empty(rt::String("f"));
    EXPECT_EQ(f->addFloat(0.5), 0.5);
    EXPECT_EQ(f->addFloat(0.25), 0.75);
    EXPECT_EQ(f->addInt(1), 0);
}

TEST_F(DataTest, ObjectsAreMadeOnFirstUseAndReplacedBySetObject) {
    auto d = Data::empty(rt::String("k"));
    d->setInt(rt::Dynamic(7));
    Heard heard(*d);
    auto first = d->forceObject();
    ASSERT_EQ(heard.count(), 1u);
    EXPECT_EQ((*heard.olds)[0], "7");
    EXPECT_EQ(d->forceObject(), first);
    EXPECT_EQ(heard.count(), 1u);
    auto second = d->setObject();
    EXPECT_NE(second, first);
    EXPECT_EQ(heard.count(), 2u);
}

TEST_F(DataTest, DeleteTellsOnlyWhenSomethingWasHeld) {
    auto d = Data::empty(rt::String("k"));
    Heard heard(*d);
    d->deleteData();
    EXPECT_EQ(heard.count(), 0u);
    d->setInt(rt::Dynamic(4));
    d->deleteData();
    ASSERT_EQ(heard.count(), 2u);
    EXPECT_EQ((*heard.olds)[1], "4");
    EXPECT_FALSE(d->hasData());
}

TEST_F(DataTest, IsComparesOnlySimpleCodes) {
    auto make = [](void (*fill)(Data&)) {
        auto d = Data::empty(rt::String("k"));
        fill(*d);
        return d;
    };
    auto int1 = make([](Data& d) { d.setInt(rt::Dynamic(1)); });
    auto float1 = make([](Data& d) { d.setFloat(rt::Dynamic(1)); });
    auto a1 = make([](Data& d) { d.setString(rt::Dynamic("a")); });
    auto a2 = make([](Data& d) { d.setString(rt::Dynamic("a")); });
    auto double1 = make([](Data& d) { d.setDouble(rt::Dynamic(1)); });
    auto double2 = make([](Data& d) { d.setDouble(rt::Dynamic(1)); });
    auto object = make([](Data& d) { d.setObject(); });
    EXPECT_FALSE(int1->is(float1.get()));
    EXPECT_TRUE(a1->is(a2.get()));
    EXPECT_TRUE(Data::empty(rt::String("x"))->is(Data::empty(rt::String("y")).get()));
    EXPECT_FALSE(double1->is(double2.get()));
    EXPECT_FALSE(object->is(object.get()));
    expectScriptError([&] { a1->is(nullptr); }, "Null Object Reference");
}

TEST_F(DataTest, CopiesAreDeep) {
    auto element = rt::make<Storage>();
    element->get("hp")->setInt(rt::Dynamic(3));
    auto source = Data::empty(rt::String("list"));
    source->setArray(6, rt::Dynamic(rt::makeArray({rt::Dynamic(element)})));
    auto copy = Data::empty(rt::String("mine"));
    copy->copy(source.get());
    EXPECT_EQ(copy->id.str(), "mine");
    auto* copied = copy->getArray().as<rt::ArrayObj>();
    ASSERT_NE(copied, nullptr);
    auto* copiedElement = copied->items[0].as<Storage>();
    ASSERT_NE(copiedElement, element.get());
    copiedElement->get("hp")->setInt(rt::Dynamic(9));
    EXPECT_EQ(element->get("hp")->getInt().asInt(), 3);

    auto bytes = rt::make<Bytes>(std::vector<uint8_t>{1, 2});
    auto b = rt::Dynamic(Data::makeCopy(Data::BYTES, rt::Dynamic(bytes)));
    EXPECT_NE(b.asObject(), bytes.get());
    EXPECT_EQ(b.as<Bytes>()->data, bytes->data);
    expectScriptError([] { Data::makeCopy(Data::BYTES, {}); }, "Null Object Reference");
    expectScriptError([] { Data::makeCopy(Data::OBJECT, rt::Dynamic(3)); }, "Invalid Cast");
}

TEST_F(DataTest, AMatchingCodeOverAValueOfAnotherFormIsAnInvalidCast) {
    auto d = Data::empty(rt::String("k"));
    d->store(Data::STRING, rt::Dynamic(rt::makeArray()));
    expectScriptError([&] { d->getString(); }, "Invalid Cast");
    d->store(Data::INTEGER, rt::Dynamic(2.5));
    expectScriptError([&] { d->getInt(); }, "Invalid Cast");
    d->store(Data::INTEGER, rt::Dynamic(2.0));
    EXPECT_EQ(d->getInt().asInt(), 2);
    d->store(Data::OBJECT, rt::Dynamic(5));
    expectScriptError([&] { d->forceObject(); }, "Invalid Cast");
    expectScriptError([&] { d->asDynamic(); }, "Invalid Cast");
}

TEST_F(DataTest, ReachableByName) {
    const auto* info = rt::ClassRegistry::find("com.brellwick.quonda.common.Data");
    ASSERT_NE(info, nullptr);
    const rt::Dynamic cls = info->classValue();
    EXPECT_EQ(rt::readMember(cls, "DOUBLE", false).asInt(), 14);
    const rt::Dynamic d = rt::callMethod(cls, "empty", std::vector<rt::Dynamic>{rt::Dynamic("k")});
    rt::callMethod(d, "setInt", std::vector<rt::Dynamic>{rt::Dynamic(4)});
    EXPECT_TRUE(rt::callMethod(d, "isInt", {}).asBool());
    EXPECT_FALSE(rt::callMethod(d, "isArray", {}).asBool());
    EXPECT_EQ(rt::callMethod(d, "getInt", {}).asInt(), 4);
    rt::callMethod(d, "delete", {});
    EXPECT_FALSE(rt::callMethod(d, "hasData", {}).asBool());
    EXPECT_EQ(rt::toText(rt::readMember(d, "id", false)).str(), "k");
}

}  // namespace
}  // namespace quonda::common
