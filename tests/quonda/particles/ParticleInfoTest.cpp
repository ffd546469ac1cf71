// Particle definitions: attribute readings, the first child of each script element, the
// registry's messages and a script that does not parse.

#include <cmath>

#include "ParticleTest.h"
#include "runtime/Reflect.h"

namespace quonda::particles::testing {

using eventscript::EventHandler;

namespace {

using ParticleInfoTest = ParticleTest;

TEST_F(ParticleInfoTest, ColourIsHexadecimalAndAlwaysOpaque) {
    // The alpha byte is forced to ff whatever the text gives: 80ff8800 becomes ffff8800. Text that
    // is empty or not hexadecimal reads as 0 and so gives opaque black, while a missing attribute
    // gives white.
    const struct {
        const char* attribute;
        uint32_t color;
    } cases[] = {{" color='ff8800'", 0xFFFF8800u},
                 {" color='80ff8800'", 0xFFFF8800u},
                 {" color='zz'", 0xFF000000u},
                 {" color=''", 0xFF000000u},
                 {"", 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(uint32_t(definition(std::string("<particles") + c.attribute + "/>")->color), c.color) << c.attribute;
}

TEST_F(ParticleInfoTest, NumbersTakeTheirDefaultsWhenAbsentAndNaNWhenNotNumbers) {
    auto plain = definition("<particles/>");
    EXPECT_EQ(plain->white, 255);
    EXPECT_EQ(plain->fps, 10);
    EXPECT_EQ(plain->power, 0);
    EXPECT_EQ(plain->gravityZ, 0);
    EXPECT_EQ(plain->spawnCount, 0);
    EXPECT_TRUE(plain->linkRotation);
    EXPECT_TRUE(plain->sheet.isNull());
    EXPECT_TRUE(plain->animation.isNull());
    EXPECT_FALSE(plain->init || plain->spawn || plain->spawnX || plain->spawnY || plain->updatePos);

    // An attribute that is present but empty does not fall back to its default: fps is NaN here,
    // not 10. A number is read as far as it goes, so 2.5x gives 2.5.
    auto given = definition(
        "<particles white='1' fps='' power='2.5x' gravityX='-0.5' gravityY='abc' spawnCount='0x10'"
        " animation='spin'/>");
    EXPECT_EQ(given->white, 1);
    EXPECT_TRUE(std::isnan(given->fps));
    EXPECT_EQ(given->power, 2.5);
    EXPECT_EQ(given->gravityX, -0.5);
    EXPECT_TRUE(std::isnan(given->gravityY));
    // spawnCount is read as an integer, which also accepts hexadecimal: 0x10 is 16.
    EXPECT_EQ(given->spawnCount, 16);
    EXPECT_EQ(given->animation, rt::String("spin"));

    // An integer has no NaN, so unreadable text falls back to 0; a negative count is kept as
    // written.
    EXPECT_EQ(definition("<particles spawnCount='many'/>")->spawnCount, 0);
    EXPECT_EQ(definition("<particles spawnCount='-3'/>")->spawnCount, -3);
}

TEST_F(ParticleInfoTest, OnlyTheExactTextFalseUnlinksTheRotation) {
    // The comparison is case-sensitive and no other text counts as false, not even 0 or an empty
    // value.
    for (const char* text : {"False", "FALSE", "0", "", "true", "no"})
        EXPECT_TRUE(definition(std::string("<particles linkRotation='") + text + "'/>")->linkRotation) << text;
    EXPECT_FALSE(definition("<particles linkRotation='false'/>")->linkRotation);
}

TEST_F(ParticleInfoTest, ScriptsComeFromTheFirstChildOfEachName) {
    auto p = definition(
        "<particles><init>system.spawned = 1;</init><init>system.spawned = 2;</init>"
        "<spawn x='3'>particle.x = 1;</spawn><updatePos>0</updatePos></particles>");
    ASSERT_TRUE(p->init);
    auto vars = rt::make<rt::StringMap>();
    auto target = rt::make<rt::AnonObj>();
    // Starting from 0 tells three outcomes apart: 0 if no script ran, 1 for the first init and 2
    // for the second.
    target->set("spawned", rt::Dynamic(0));
    vars->set("system", rt::Dynamic(target));
    EventHandler::interpret(p->init, vars, nullptr);
    EXPECT_EQ(rt::toInt(target->get("spawned")), 1);
    EXPECT_TRUE(p->spawn);
    ASSERT_TRUE(p->spawnX);
    // The x attribute is itself parsed as a script, so its value comes from interpreting it rather
    // than from reading a number.
    EXPECT_EQ(rt::toInt(EventHandler::interpret(p->spawnX, vars, nullptr)), 3);
    EXPECT_FALSE(p->spawnY);
    EXPECT_TRUE(p->updatePos);
    // A spawn element without text gives no spawn script but still its cell scripts.
    auto cells = definition("<particles><spawn x='1' y='2'/></particles>");
    EXPECT_FALSE(cells->spawn);
    EXPECT_TRUE(cells->spawnX && cells->spawnY);
}

TEST_F(ParticleInfoTest, AScriptThatDoesNotParseIsPrintedAndLeftOut) {
    auto p = definition("<particles power='3'><init>this.x = ;</init><updatePos>1</updatePos></particles>");
    // The failure costs just the one script: the updatePos element after it and the power
    // attribute are still read, and the parser's message ends up in traces.
    EXPECT_FALSE(p->init);
    EXPECT_TRUE(p->updatePos);
    EXPECT_EQ(p->power, 3);
    EXPECT_FALSE(traces.empty());
    // It is registered like any other.
    ParticleInfo::load(view("<particles id='broken'><init>(</init></particles>"));
    EXPECT_TRUE(ParticleInfo::exists(rt::String("broken")));
}

TEST_F(ParticleInfoTest, TheRegistryReportsOverwritesAndMisses) {
    EXPECT_FALSE(ParticleInfo::exists(rt::String("smoke")));
    EXPECT_FALSE(ParticleInfo::get(rt::String("smoke")));
    // Exactly one message, although the name was asked for twice: exists stays silent and get
    // reports the miss.
    EXPECT_EQ(traces, std::vector<std::string>{"No Particles found: smoke"});
    traces.clear();

    auto first = ParticleInfo::load(view("<particles id='smoke' power='1'/>"));
    auto second = ParticleInfo::load(view("<particles id='smoke' power='2'/>"));
    EXPECT_EQ(traces, std::vector<std::string>{"Overwrite Particles: smoke"});
    // The later definition takes over the name. The earlier object is replaced in the registry,
    // not altered, so whoever still holds it keeps power 1.
    EXPECT_EQ(ParticleInfo::get(rt::String("smoke")), second);
    EXPECT_EQ(first->power, 1);
    traces.clear();

    // A null or empty name counts as no request and is not reported as a miss; find is silent even
    // for a real name that is unknown.
    EXPECT_FALSE(ParticleInfo::get(rt::String()));
    EXPECT_FALSE(ParticleInfo::get(rt::String("")));
    EXPECT_FALSE(ParticleInfo::find(rt::String("fog")));
    EXPECT_TRUE(traces.empty());

    ParticleInfo::reset();
    EXPECT_FALSE(ParticleInfo::exists(rt::String("smoke")));
    EXPECT_FALSE(ParticleInfo::get(rt::String("smoke")));
    EXPECT_EQ(traces, std::vector<std::string>{"No Particles found: smoke"});
}

TEST_F(ParticleInfoTest, ScriptsReadAndReplaceTheFieldsByName) {
    auto p = ParticleInfo::load(view("<particles id='a' color='102030'><spawn>1</spawn></particles>"));
    // This wraps the same object that p points to, so what is written by name through it shows up
    // in the fields of p below.
    const rt::Dynamic d(p);
    // The colour is held as a signed 32-bit integer, so an opaque one reads as a negative number
    // and the expected value is cast to match.
    EXPECT_EQ(rt::readMember(d, "color", false).asInt(), int32_t(0xFF102030u));
    EXPECT_FALSE(rt::readMember(d, "spawn", false).isNull());
    EXPECT_TRUE(rt::readMember(d, "init", false).isNull());
    // A script part can be cleared, or given another one's tree.
    rt::writeMember(d, "init", rt::readMember(d, "spawn", false), false);
    EXPECT_TRUE(p->init);
    rt::writeMember(d, "spawn", rt::Dynamic(), false);
    EXPECT_FALSE(p->spawn);
    // exists is called on the class value, as a script would call it, with its arguments passed as
    // an array of Dynamic.
    const rt::Dynamic cls = rt::classOf(d);
    const rt::Dynamic id[] = {rt::Dynamic(rt::String("a"))};
    EXPECT_TRUE(rt::toBool(rt::callMethod(cls, "exists", id)));
}

}  // namespace
}  // namespace quonda::particles::testing
