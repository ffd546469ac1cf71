#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "LerpFixture.h"
#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/LerpTrack.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/HSVKeyframe.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "runtime/Builtin.h"
#include "runtime/Reflect.h"

namespace quonda::lerp::test {

using eventscript::XmlPath;

namespace {

using namespace keyframe;

// A kind whose apply keeps every keyframe it is given, as a script may keep one it is handed.
class KeepingKeyframe : public Keyframe {
    RT_CLASS(KeepingKeyframe)
public:
    double v = 0;
    std::vector<rt::Ref<Keyframe>>* kept = nullptr;
    explicit KeepingKeyframe(double value = 0) : v(value) {}
    void set(Keyframe* o) override {
        v = sameKind<KeepingKeyframe>(o).v;
        kept = sameKind<KeepingKeyframe>(o).kept;
    }
    // Every object is at rest, at 0.
    void setFromObject(const rt::Dynamic&) override { v = 0; }
    rt::Ref<Keyframe> copy(double f) override {
        auto k = rt::make<KeepingKeyframe>(v);
        k->frame = f;
        k->kept = kept;
        return k;
    }
    rt::Ref<Keyframe> interp(Keyframe* to, double x) override { return blendOf(*this, to, x); }
    bool interpInto(Keyframe* to, double x, Keyframe& out) override { return blendInto(*this, to, x, out); }
    void apply(const rt::Dynamic&) override { kept->emplace_back(this); }
    void blend(const KeepingKeyframe& a, const KeepingKeyframe& b, double x) {
        v = mix(a.v, b.v, x);
        kept = a.kept;
    }
};
void KeepingKeyframe::reflect(rt::ClassBuilder<KeepingKeyframe>& c) {
    c.name("test.KeepingKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(0.0)})
        .emptyFactory([] { return rt::make<KeepingKeyframe>(); })
        .field("v", &KeepingKeyframe::v);
}

class AnimationTrackTest : public LerpFixture {
protected:
    // A track of x keyframes at the frames, each holding its frame times 10.
    rt::Ref<AnimationTrack> xTrack(std::vector<int> frames) {
        auto t = rt::make<AnimationTrack>(classOf<XKeyframe>());
        for (int f : frames) dynamic_cast<XKeyframe&>(*t->createKeyframe(f, false)).x = f * 10;
        t->addEventListener(rt::String("updated"), logger("updated"));
        return t;
    }
    // A track of x keyframes at the frames as they stand, in their order.
    static rt::Ref<AnimationTrack> trackAt(const std::vector<double>& frames) {
        auto t = rt::make<AnimationTrack>(classOf<XKeyframe>());
        for (double f : frames) {
            auto k = rt::make<XKeyframe>();
            k->frame = f;
            t->keyframes->items.emplace_back(k);
        }
        return t;
    }
    static int32_t plainPlace(const std::vector<double>& frames, double f) {
        return int32_t(std::lower_bound(frames.begin(), frames.end(), f) - frames.begin());
    }
    static std::vector<double> frames(AnimationTrack& t) {
        std::vector<double> out;
        for (int i = 0; i < t.keyframeCount(); ++i) out.push_back(t.get(i)->getFrame());
        return out;
    }
    static double xOf(const rt::Ref<Keyframe>& k) { return dynamic_cast<XKeyframe&>(*k).x; }
    // Lookups of the frames, repeated so that later rounds run over the copy of the frames,
    // give the place a plain search of the keyframes' frames gives.
    static void expectLookupsAgree(AnimationTrack& t, const std::vector<double>& sought, const std::string& what) {
        const std::vector<double> now = frames(t);
        for (int round = 0; round < 3; ++round)
            for (double f : sought) ASSERT_EQ(t.lower_bound(f), plainPlace(now, f)) << what << " at " << f;
    }
    static rt::Ref<platform::Xml> parse(const char* text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
};

TEST_F(AnimationTrackTest, LookupBisectsAndBlendsBetweenNeighbours) {
    auto t = xTrack({0, 4, 10});
    const std::pair<double, int> bounds[] = {{4, 1}, {5, 2}, {11, 3}, {-1, 0}, {0, 0}, {10, 2}};
    for (auto [f, i] : bounds) EXPECT_EQ(t->lower_bound(f), i) << f;
    EXPECT_TRUE(t->hasKeyframe(4));
    EXPECT_FALSE(t->hasKeyframe(5));

    auto two = xTrack({0, 10});
    EXPECT_EQ(xOf(two->getKeyframe(5)), 50);
    EXPECT_EQ(two->getKeyframe(5)->getFrame(), 0);
    EXPECT_EQ(two->getKeyframe(0).get(), two->get(0).get());
    EXPECT_EQ(two->getKeyframe(10).get(), two->get(1).get());
    EXPECT_EQ(two->getKeyframe(-3).get(), two->get(0).get());
    EXPECT_EQ(two->getKeyframe(25).get(), two->get(1).get());
    EXPECT_FALSE(two->get(2));
    EXPECT_FALSE(two->get(-1));
    auto target = rt::make<display::Animatable>();
    two->apply(2.5, rt::Dynamic(target));
    EXPECT_EQ(target->transform->x, 25);
    EXPECT_EQ(two->toString().str(), "[X 0 0,X 10 100]");

    auto empty = rt::make<AnimationTrack>(classOf<XKeyframe>());
    EXPECT_FALSE(empty->getKeyframe(3));
    empty->apply(3, rt::Dynamic(target));
    EXPECT_FALSE(empty->hasKeyframes());
    EXPECT_EQ(empty->keyframeCount(), 0);
    EXPECT_EQ(empty->toString().str(), "[]");
}

// Lookups, repeated so that they run over the track's copy of its frames, agree with a
// search of the frames as they are after every kind of edit: by the track's own methods, a
// frame written by name, and the list replaced by name.
TEST_F(AnimationTrackTest, RepeatedLookupsFollowEveryEdit) {
    std::vector<int> even;
    for (int f = 0; f < 128; f += 2) even.push_back(f);
    auto t = xTrack(even);
    auto agree = [&](const char* after) {
        const std::vector<double> now = frames(*t);
        for (int round = 0; round < 3; ++round)
            for (double f = -1.5; f < 140; f += 0.5) {
                const auto want = int32_t(std::lower_bound(now.begin(), now.end(), f) - now.begin());
                ASSERT_EQ(t->lower_bound(f), want) << after << " at " << f;
            }
    };
    agree("start");
    t->createKeyframe(31);
    agree("an insertion");
    rt::writeMember(rt::Dynamic(t->get(10)), "frame", rt::Dynamic(19.5), false);
    agree("a frame written by name");
    t->removeKeyframes(40, 60);
    agree("a removal");
    auto shorter = rt::make<rt::ArrayObj>();
    for (int i = 0; i < 5; ++i) shorter->items.push_back(rt::Dynamic(t->get(i)));
    rt::writeMember(rt::Dynamic(t), "keyframes", rt::Dynamic(shorter), false);
    agree("the list replaced");
}

// Tracks around and well past the sizes where the copy of the frames is searched block by
// block and level by level, a last block filled out or not, agree with a plain search at
// every frame, between frames, past both ends and at frames no key can hold.
TEST_F(AnimationTrackTest, LookupsOnLongTracksAgreeAtEveryFrame) {
    const double odd[] = {-INFINITY, INFINITY, NAN, -0.0};
    for (int keys : {1, 7, 8, 9, 64, 65, 600}) {
        std::vector<int> even;
        for (int i = 0; i < keys; ++i) even.push_back(2 * i);
        auto t = xTrack(even);
        std::vector<double> sought(std::begin(odd), std::end(odd));
        for (double f = -1.5; f < 2 * keys + 2; f += 0.5) sought.push_back(f);
        expectLookupsAgree(*t, sought, std::to_string(keys) + " keys");
        EXPECT_EQ(t->getKeyframe(2 * keys - 2).get(), t->get(keys - 1).get()) << keys;
    }
}

// Frames bunched or spread wider and wider, so that some stretches of the track's range
// hold many of them and others none, repeated, at or past the ends of what a double holds:
// the lookups still agree with a plain search on the keyframes, between them and at odd frames.
TEST_F(AnimationTrackTest, LookupsOnUnevenTracksAgreeAtEveryFrame) {
    std::vector<std::vector<double>> spreads(5);
    for (int i = 0; i < 200; ++i) spreads[0].push_back(i < 190 ? i * 0.01 : 1000.0 * i);
    for (int i = 0; i < 60; ++i) spreads[1].push_back(std::ldexp(1.0, i) - 3);
    for (int i = 0; i < 200; ++i) spreads[2].push_back(i / 20 + (i % 20) * 1e-3);
    for (int i = 0; i < 40; ++i) spreads[3].push_back(-1e300 + i * 5e298);
    spreads[4] = {-INFINITY, -1.5e308, -1, 0, 1, 2, 3, 4, 5, 6, 7, 1.5e308, INFINITY};
    for (size_t s = 0; s < spreads.size(); ++s) {
        const std::vector<double>& at = spreads[s];
        auto t = trackAt(at);
        std::vector<double> sought = {-INFINITY, INFINITY, NAN, -0.0};
        for (size_t i = 0; i < at.size(); ++i) {
            sought.insert(sought.end(), {at[i], std::nextafter(at[i], -INFINITY), std::nextafter(at[i], INFINITY)});
            if (i > 0) sought.push_back(at[i - 1] / 2 + at[i] / 2);
        }
        expectLookupsAgree(*t, sought, "spread " + std::to_string(s));
        const double middle = at[at.size() / 2];
        EXPECT_EQ(t->getKeyframe(middle).get(), t->get(plainPlace(at, middle)).get()) << s;
    }
}

// Once the track holds its copy of the frames, a lookup answers the place the copy gives
// wherever the keyframes around it prove it, even on a list that a frame written by name
// has put out of order, where a plain search of the keyframes answers otherwise: with the
// range cut in slices and without (an infinite last frame).
TEST_F(AnimationTrackTest, LookupsAnswerFromTheCopyWhereTheKeyframesProveIt) {
    for (double last : {798.0, double(INFINITY)}) {
        std::vector<double> at;
        for (int i = 0; i < 399; ++i) at.push_back(2 * i);
        at.push_back(last);
        auto t = trackAt(at);
        for (int i = 0; i < 100; ++i) t->lower_bound(i);  // enough plain searches to take the copy
        rt::writeMember(rt::Dynamic(t->get(100)), "frame", rt::Dynamic(1e6), false);
        for (double f = 202.5; f < 797; f += 0.5)
            ASSERT_EQ(t->lower_bound(f), plainPlace(at, f)) << last << " at " << f;
    }
}

// The tracks blend frame after frame into one keyframe while only they hold it; a blend
// that someone kept, or that a lookup handed out, keeps its values.
TEST_F(AnimationTrackTest, ABlendSomeoneKeptNeverChangesUnderThem) {
    std::vector<rt::Ref<Keyframe>> kept;
    auto key = [&](double v, double frame) {
        auto k = rt::make<KeepingKeyframe>(v);
        k->frame = frame;
        k->kept = &kept;
        return k;
    };
    auto valueOf = [](const rt::Ref<Keyframe>& k) { return dynamic_cast<KeepingKeyframe&>(*k).v; };
    const rt::Dynamic none;

    auto animation = rt::make<AnimationTrack>(classOf<KeepingKeyframe>());
    animation->keyframes->items = {rt::Dynamic(key(0, 0)), rt::Dynamic(key(100, 10))};
    auto tween = rt::make<LerpTrack>(classOf<KeepingKeyframe>());
    tween->setLerp(none, key(100, 0), 10);
    // Frames 1 to 4 of each, with the values their blends have there: the animation's
    // linear, the tween's eased.
    const std::vector<std::tuple<std::string, std::function<void(int)>, std::vector<double>>> players = {
        {"animation", [&](int f) { animation->apply(f, none); }, {10, 20, 30, 40}},
        {"tween", [&](int) { tween->advanceFrame(none, 1, nullptr); }, {2.8, 10.4, 21.6, 35.2}},
    };
    for (const auto& [what, play, expected] : players) {
        kept.clear();
        for (int f = 1; f <= 4; ++f) play(f);
        ASSERT_EQ(kept.size(), 4u) << what;
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(valueOf(kept[i]), expected[i], 1e-9) << what << " " << i;
    }

    // A blend a lookup gave stays as it was while the track plays on.
    rt::Ref<Keyframe> looked = animation->getKeyframe(5);
    rt::Ref<Keyframe> tweenLooked = tween->getKeyframe(5);
    const double tweenValue = valueOf(tweenLooked);
    kept.clear();
    animation->apply(6, none);
    animation->apply(7, none);
    tween->advanceFrame(none, 1, nullptr);
    tween->advanceFrame(none, 1, nullptr);
    EXPECT_EQ(valueOf(looked), 50);
    EXPECT_EQ(valueOf(tweenLooked), tweenValue);
}

TEST_F(AnimationTrackTest, CreatingKeyframesCopiesTheFollowingOneOrMakesAFreshOne) {
    auto t = xTrack({0, 10});
    EXPECT_EQ(xOf(t->createKeyframe(7)), 100);
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 7, 10}));
    EXPECT_EQ(xOf(t->createKeyframe(3, false)), 0);
    EXPECT_EQ(xOf(t->createKeyframe(12)), 100);
    rt::Ref<Keyframe> at10 = t->get(3);
    EXPECT_EQ(t->createKeyframe(10).get(), at10.get());
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 3, 7, 10, 12}));
    EXPECT_TRUE(log.empty());  // creating announces nothing

    t->insertKeyframe(5, rt::make<XKeyframe>(-1));
    EXPECT_EQ(xOf(t->get(2)), -1);
    auto target = rt::make<display::Animatable>();
    target->transform->x = 42;
    t->updateKeyframe(0, rt::Dynamic(target));
    EXPECT_EQ(xOf(t->get(0)), 42);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AnimationTrackTest, RemovingShiftingAndCopying) {
    auto t = xTrack({0, 4, 7, 10, 12});
    t->removeKeyframes(20, 30);
    EXPECT_TRUE(log.empty());
    t->removeKeyframes(10, 4);  // an empty range, still announced
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 4, 7, 10, 12}));
    EXPECT_EQ(log.size(), 1u);
    t->removeKeyframes(4, 10);
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 12}));
    EXPECT_EQ(log.size(), 2u);

    auto s = xTrack({0, 10});
    s->shiftKeyframes(5);
    EXPECT_EQ(frames(*s), (std::vector<double>{5, 15}));
    EXPECT_EQ(log.size(), 3u);
    auto c = s->copy(5);
    EXPECT_EQ(frames(*c), (std::vector<double>{10, 20}));
    EXPECT_EQ(frames(*s), (std::vector<double>{5, 15}));
    dynamic_cast<XKeyframe&>(*c->get(0)).x = 99;
    EXPECT_EQ(xOf(s->get(0)), 0);
    EXPECT_EQ(log.size(), 3u);  // the copy has no listeners and copying announces nothing
}

TEST_F(AnimationTrackTest, SetLerpTweensFromThePresentState) {
    auto t = rt::make<AnimationTrack>(classOf<AlphaKeyframe>());
    auto target = rt::make<display::Animatable>();
    target->colorTransform->alpha = 0.8;
    auto to = rt::make<AlphaKeyframe>(0.2);
    t->setLerp(rt::Dynamic(target), to, 30);
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 30}));
    EXPECT_EQ(to->frame, 30);
    EXPECT_EQ(t->get(1).get(), to.get());
    t->setLerp(rt::Dynamic(target), to, 30, true);
    EXPECT_EQ(frames(*t), (std::vector<double>{0, 30, 60}));
    EXPECT_EQ(dynamic_cast<AlphaKeyframe&>(*t->get(2)).alpha, 0.8);
}

TEST_F(AnimationTrackTest, KeysSaveAndLoadBack) {
    auto t = rt::make<AnimationTrack>(classOf<XKeyframe>());
    t->createKeyframe(12, false);
    dynamic_cast<XKeyframe&>(*t->createKeyframe(0, false)).x = 3;
    auto half = rt::make<XKeyframe>(7);
    half->frame = 2.5;
    t->keyframes->items.insert(t->keyframes->items.begin() + 1, rt::Dynamic(half));
    rt::Ref<platform::Xml> e = platform::Xml::createElement(rt::String("track"));
    t->save(e.get());
    std::vector<std::string> keys;
    const rt::Dynamic keyList = e->elementsNamed(rt::String("key"));
    for (const rt::Dynamic& k : keyList.as<rt::ArrayObj>()->items) {
        auto* x = k.as<platform::Xml>();
        keys.push_back(x->get(rt::String("frame")).asString().str() + ":" +
                       (x->exists(rt::String("x")) ? x->get(rt::String("x")).asString().str() : "-"));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"0:3", "2.5:7", "12:-"}));

    auto back = rt::make<AnimationTrack>(classOf<XKeyframe>());
    back->load(e.get());
    EXPECT_EQ(frames(*back), (std::vector<double>{0, 2, 12}));
    EXPECT_EQ(xOf(back->get(1)), 7);

    // Keys out of order load sorted; a repeated frame loads into one keyframe; other
    // children and a missing frame are tolerated.
    auto merged = rt::make<AnimationTrack>(classOf<PositionKeyframe>());
    merged->load(parse(R"(<track><key frame="9" x="1"/><other frame="4"/><key frame="0x3" y="2"/>
        <key frame="9" y="5"/><key x="8"/></track>)")
                     .get());
    EXPECT_EQ(merged->toString().str(), "[POS 0 [8,0],POS 3 [0,2],POS 9 [1,5]]");

    // Into a track that has keyframes: a key at a present frame loads into that keyframe.
    auto more = xTrack({0, 10});
    more->load(parse(R"(<track><key frame="12" x="3"/><key frame="10" x="-1"/><key frame="5"/></track>)").get());
    EXPECT_EQ(more->toString().str(), "[X 0 0,X 5 0,X 10 -1,X 12 3]");
    EXPECT_TRUE(log.empty());  // loading announces nothing
}

class AnimationTracksTest : public AnimationTrackTest {};

TEST_F(AnimationTracksTest, LoadReadsTheFrameRangeAndOneTrackPerKind) {
    auto a = rt::make<AnimationTracks>();
    a->load(
        rt::Dynamic(parse(R"(<lerp><track type="alpha"><key frame="0"/><key frame="20" alpha="0"/></track></lerp>)")));
    EXPECT_EQ(a->startFrame, 0);
    EXPECT_EQ(a->endFrame, 19);
    EXPECT_EQ(a->frame, -1);
    EXPECT_TRUE(a->hasTrack(classOf<AlphaKeyframe>()));

    auto b = rt::make<AnimationTracks>();
    const char* twoX = R"(<lerp startFrame="4"><track type="x"><key frame="30"/></track><track type="X">
        <key frame="10" x="1"/></track></lerp>)";
    b->load(rt::Dynamic(parse(twoX)));
    EXPECT_EQ(b->startFrame, 4);
    EXPECT_EQ(b->endFrame, 29);  // both count for the end
    ASSERT_EQ(b->tracks->size(), 1u);
    EXPECT_EQ(b->getTrack(classOf<XKeyframe>()).as<AnimationTrack>()->toString().str(), "[X 10 1]");

    auto c = rt::make<AnimationTracks>();
    c->load(rt::Dynamic(parse(R"(<lerp endFrame="12.5"><track type="x"><key frame="30"/></track></lerp>)")));
    EXPECT_EQ(c->endFrame, 12.5);
    auto d = rt::make<AnimationTracks>();
    d->load(rt::Dynamic(parse(R"(<lerp startFrame="x" endFrame="y"/>)")));
    EXPECT_EQ(d->startFrame, 0);
    EXPECT_TRUE(std::isnan(d->endFrame));
    auto e = rt::make<AnimationTracks>();
    e->load(rt::Dynamic(parse("<lerp><other/></lerp>")));
    EXPECT_EQ(e->endFrame, -1);
    EXPECT_EQ(e->tracks->size(), 0u);
}

TEST_F(AnimationTracksTest, TypeNamesResolveToKindsAndBack) {
    for (const char* name : {"HSV", "hSV", "HSVKeyframe", "com.brellwick.quonda.lerp.keyframe.HSVKeyframe"})
        EXPECT_EQ(rt::className(AnimationTracks::stringToClass(rt::String(name))).str(),
                  "com.brellwick.quonda.lerp.keyframe.HSVKeyframe")
            << name;
    EXPECT_TRUE(AnimationTracks::stringToClass(rt::String("hsv")).isNull());
    EXPECT_EQ(AnimationTracks::classToString(rt::String("com.brellwick.quonda.lerp.keyframe.HSVKeyframe")).str(),
              "hSV");
    EXPECT_EQ(AnimationTracks::classToString(rt::String("com.brellwick.quonda.lerp.keyframe.NullKeyframe")).str(),
              "null");
    EXPECT_EQ(rt::className(AnimationTracks::stringToClass(rt::String("null"))).str(),
              "com.brellwick.quonda.lerp.keyframe.NullKeyframe");
    EXPECT_EQ(AnimationTracks::classToString(rt::String("render.ModelTintKeyframe")).str(), "render.ModelTint");
    EXPECT_EQ(AnimationTracks::classToString(rt::String("")).str(), "");
    // By name on the class.
    const rt::Dynamic arg[] = {rt::Dynamic("alpha")};
    EXPECT_EQ(rt::className(rt::callMethod(classOf<AnimationTracks>(), "stringToClass", rt::Args(arg, 1))).str(),
              "com.brellwick.quonda.lerp.keyframe.AlphaKeyframe");
}

TEST_F(AnimationTracksTest, TracksOfNoPlayableKindAreLeftOut) {
    std::vector<std::string> traces;
    common::TraceOutput::set(rt::makeFunction([&](rt::Args args) {
        traces.push_back(rt::toText(rt::argOr(args, 0)).str());
        return rt::Dynamic();
    }));
    auto a = rt::make<AnimationTracks>();
    a->load(rt::Dynamic(parse(R"(<lerp><track><key frame="50"/></track><track type="nosuch"><key frame="60"/></track>
        <track type=""><key frame="70"/></track><track type="com.brellwick.quonda.lerp.AnimationTracks"/>
        <track type="alpha"/></lerp>)")));
    common::TraceOutput::set(rt::Dynamic());
    ASSERT_EQ(a->tracks->size(), 1u);
    EXPECT_EQ(a->endFrame, -1);
    // One warning per skipped track, naming what it gave.
    ASSERT_EQ(traces.size(), 4u);
    for (const std::string& line : traces) EXPECT_EQ(line.rfind("WARNING: ", 0), 0u) << line;
    EXPECT_NE(traces[0].find("no type"), std::string::npos) << traces[0];
    EXPECT_NE(traces[1].find("\"nosuch\""), std::string::npos) << traces[1];
    EXPECT_NE(traces[2].find("\"\""), std::string::npos) << traces[2];
    EXPECT_NE(traces[3].find("\"com.brellwick.quonda.lerp.AnimationTracks\""), std::string::npos) << traces[3];
    // A kind that cannot be read from a file stops the load at its track.
    auto b = rt::make<AnimationTracks>();
    b->endFrame = 3;
    EXPECT_EQ(errorOf([&] {
                  b->load(rt::Dynamic(parse(R"(<lerp startFrame="2"><track type="x"><key frame="1"/></track>
                  <track type="shake"><key frame="5"/></track><track type="y"/></lerp>)")));
              }),
              "Not Implemented.");
    EXPECT_EQ(b->startFrame, 2);
    EXPECT_EQ(b->endFrame, 3);
    EXPECT_TRUE(b->hasTrack(classOf<XKeyframe>()));
    EXPECT_EQ(b->tracks->size(), 1u);
}

TEST_F(AnimationTracksTest, LoadTakesAnElementView) {
    auto a = rt::make<AnimationTracks>();
    auto view = rt::make<XmlPath>(parse(R"(<lerp endFrame="8"><track type="y"><key frame="2" y="3"/></track></lerp>)"),
                                  rt::String("data/core"));
    a->load(rt::Dynamic(view));
    EXPECT_EQ(a->endFrame, 8);
    EXPECT_TRUE(a->hasTrack(classOf<YKeyframe>()));
    EXPECT_EQ(errorOf([&] { a->load(rt::Dynamic()); }), "Null Object Reference");
}

TEST_F(AnimationTracksTest, SetFrameAppliesOncePerFrame) {
    auto a = rt::make<AnimationTracks>();
    a->load(rt::Dynamic(parse(R"(<lerp><track type="x"><key frame="0"/><key frame="10" x="100"/></track></lerp>)")));
    auto target = counted();
    EXPECT_TRUE(a->setFrame(5, rt::Dynamic(target)));
    EXPECT_EQ(target->transform->x, 50);
    target->transform->x = 0;
    EXPECT_FALSE(a->setFrame(5, rt::Dynamic(target)));
    EXPECT_EQ(target->transform->x, 0);
    a->resetFrame();
    EXPECT_TRUE(a->setFrame(5, rt::Dynamic(target)));
    EXPECT_EQ(target->transform->x, 50);
}

// A change callback of the target may drop the tracks while a frame applies them: the ones
// dropped go without harm, and the frame goes on with the tracks still there.
TEST_F(AnimationTracksTest, TracksDroppedWhileAFrameAppliesThemGoWithoutHarm) {
    auto a = rt::make<AnimationTracks>();
    a->load(rt::Dynamic(parse(R"(<lerp><track type="x"><key frame="0"/><key frame="10" x="100"/></track>
        <track type="y"><key frame="0"/><key frame="10" y="100"/></track></lerp>)")));
    auto target = rt::make<display::Animatable>();
    // Held only by the animation's table, as a loaded animation's tracks are.
    int calls = 0;
    target->transform->invalidate = rt::makeFunction(
        [&](rt::Args) {
            if (++calls == 1) a->removeTrack(classOf<XKeyframe>());
            return rt::Dynamic();
        },
        0);
    EXPECT_TRUE(a->setFrame(5, rt::Dynamic(target)));
    EXPECT_EQ(target->transform->x, 50);
    EXPECT_EQ(target->transform->y, 50);
    EXPECT_FALSE(a->hasTrack(classOf<XKeyframe>()));
    // On a key, the stored keyframe drops with its track in the same way.
    calls = 0;
    a->removeTrack(classOf<YKeyframe>());
    a->load(rt::Dynamic(parse(R"(<lerp><track type="x"><key frame="0"/><key frame="10" x="100"/></track></lerp>)")));
    EXPECT_TRUE(a->setFrame(10, rt::Dynamic(target)));
    EXPECT_EQ(target->transform->x, 100);
    EXPECT_FALSE(a->hasTrack(classOf<XKeyframe>()));
}

TEST_F(AnimationTracksTest, SaveAndCopy) {
    auto a = rt::make<AnimationTracks>();
    rt::Ref<platform::Xml> empty = platform::Xml::createElement(rt::String("lerp"));
    a->save(empty.get());
    EXPECT_EQ(empty->get(rt::String("startFrame")).asString().str(), "0");
    EXPECT_EQ(empty->get(rt::String("endFrame")).asString().str(), "0");

    a->load(rt::Dynamic(parse(R"(<lerp startFrame="3"><track type="hSV"><key frame="4" hue="90"/></track>
        <track type="null"><key frame="9"/></track></lerp>)")));
    rt::Ref<platform::Xml> out = platform::Xml::createElement(rt::String("lerp"));
    a->save(out.get());
    EXPECT_EQ(out->get(rt::String("endFrame")).asString().str(), "8");
    std::vector<std::string> types;
    const rt::Dynamic trackList = out->elementsNamed(rt::String("track"));
    for (const rt::Dynamic& t : trackList.as<rt::ArrayObj>()->items)
        types.push_back(t.as<platform::Xml>()->get(rt::String("type")).asString().str());
    EXPECT_EQ(types, (std::vector<std::string>{"hSV", "null"}));
    auto back = rt::make<AnimationTracks>();
    back->load(rt::Dynamic(out));
    EXPECT_EQ(back->startFrame, 3);
    EXPECT_EQ(back->endFrame, 8);
    EXPECT_EQ(back->getTrack(classOf<HSVKeyframe>()).as<AnimationTrack>()->toString().str(), "[HSV 4 [0,0,0,90]]");

    a->frame = 6;
    auto c = rt::make<AnimationTracks>();
    c->copy(a.get());
    EXPECT_EQ(c->frame, -1);
    EXPECT_EQ(c->startFrame, 3);
    EXPECT_EQ(c->endFrame, 8);
    auto* mine = c->getTrack(classOf<HSVKeyframe>()).as<AnimationTrack>();
    dynamic_cast<HSVKeyframe&>(*mine->get(0)).hue = 1;
    EXPECT_EQ(dynamic_cast<HSVKeyframe&>(*a->getTrack(classOf<HSVKeyframe>()).as<AnimationTrack>()->get(0)).hue, 90);

    // A kind without a file form leaves save at its track.
    auto s = rt::make<AnimationTracks>();
    auto shake = s->getTrack(classOf<ShakeKeyframe>()).as<AnimationTrack>();
    shake->createKeyframe(0, false);
    rt::Ref<platform::Xml> failed = platform::Xml::createElement(rt::String("lerp"));
    EXPECT_EQ(errorOf([&] { s->save(failed.get()); }), "Not Implemented.");
    const rt::Dynamic written = failed->elements();
    EXPECT_EQ(written.as<rt::ArrayObj>()->items.size(), 0u);
}

}  // namespace
}  // namespace quonda::lerp::test
