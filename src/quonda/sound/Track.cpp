/*
 * Builds a track from its XML, decides whether it may play now and hands its files to
 * SoundManager. fromXML stores the parts, each with its own condition, while the region and the
 * condition of the whole track are tested by enabled. When a track starts, play or playOnce calls
 * getArray, which evaluates the part conditions at that moment and appends the variant suffix that
 * getNextId drew. playOnce also passes Music::playNextTrack as the completion callback, so control
 * goes back to the Music after a play that does not loop.
 */
#include "quonda/sound/Track.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/Math.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/sound/AppLink.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::sound {

using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::Math;
using eventscript::XmlPath;

namespace {

// A resolver set in EventHandler::getResource takes the place of the default lookup. It receives
// the name unconverted, while the default gets it as text. ensureStatics has to run before the
// field is read.
rt::String resolveTrackPath(const rt::String& folder, const rt::Dynamic& name) {
    EventHandler::ensureStatics();
    const rt::Dynamic resolver = EventHandler::getResource;
    if (resolver.isNull()) return EventHandler::defaultGetResource(folder, rt::argToString(name));
    return rt::toText(rt::call(resolver, {rt::Dynamic(folder), name}));
}

// A condition parsed once; text that does not parse gives none, without a message.
script::ExprPtr trackCondition(const rt::Ref<platform::Xml>& element) {
    // A null result reads as "no condition" further on, so an element whose "if" does not parse is
    // treated like one without it.
    try {
        return EventHandler::parseXml(element, rt::String("if"));
    } catch (...) {
        return nullptr;
    }
}

// A missing attribute counts as 0.
int32_t intAttr(IXml& xml, const char* name) {
    const rt::String text = xml.get(rt::String(name));
    return text.isNull() ? 0 : EventHandler::parseInt(text);
}

// The cap bounds the loops that draw and preload. A zero or negative count passes through and
// those loops simply do not run.
int32_t variantCount(int32_t count) {
    return std::min(count, Track::kMaxVariants);
}

}  // namespace

// Until fromXML narrows it, the region spans -100000 to 100000 on both axes. max_x is set first
// because the other three limits are derived from it. A lastId of -1 matches no variant, as their
// numbers start at 1.
Track::Track(const rt::Ref<Music>& music_, const rt::String& id_, const rt::Dynamic& paths_) {
    lead = 0;
    count = 0;
    lastId = -1;
    id = id_;
    music = music_;
    fade = 0;
    cond = nullptr;
    bounds = rt::make<common::Bounds2D_Int>();
    paths = paths_;
    bounds->max_x = 100000;
    bounds->min_x = -bounds->max_x;
    bounds->max_y = bounds->max_x;
    bounds->min_y = bounds->min_x;
}

rt::Ref<Track> Track::fromXML(const rt::Ref<Music>& music, const rt::Ref<IXml>& view, const rt::String& folder) {
    IXml& xml = *rt::checkNotNull(view.get());
    const rt::String id = xml.get(rt::String("id"));
    auto parts = rt::makeArray();
    // Only the exact text "false" leaves the root part out; without the attribute it is included.
    if (xml.get(rt::String("includeRoot")) != rt::String("false")) {
        const rt::Dynamic name =
            xml.exists(rt::String("path")) ? rt::Dynamic(xml.get(rt::String("path"))) : rt::Dynamic(id);
        parts->items.emplace_back(rt::make<common::Pair>(rt::Dynamic(resolveTrackPath(folder, name))));
    }
    // Sub-tracks follow the root part in document order of the drained list, and each name is
    // resolved against the folder of its own XmlPath, not the folder argument.
    for (const rt::Dynamic& v : rt::NativeIterator::drain(xml.elementPathsNamed(rt::String("subTrack")))) {
        auto* sub = v.as<XmlPath>();
        if (!sub || !sub->xml) continue;
        platform::Xml& e = *sub->xml;
        // The parsed condition is turned into a script value because a Pair holds dynamic values;
        // getArray evaluates it in that form.
        rt::Dynamic condition;
        if (e.exists(rt::String("if")))
            if (script::ExprPtr parsed = trackCondition(sub->xml)) condition = script::TreeValues::expr(parsed.get());
        const rt::Dynamic given = e.get(rt::String("path"));
        const rt::Dynamic name = given.isNull() ? e.get(rt::String("id")) : given;
        parts->items.emplace_back(rt::make<common::Pair>(rt::Dynamic(resolveTrackPath(sub->path, name)), condition));
    }
    auto track = rt::make<Track>(music, id, rt::Dynamic(parts));
    if (xml.exists(rt::String("if"))) track->cond = trackCondition(xml.getXmlForAttr(rt::String("if")));
    common::Bounds2D_Int& b = *track->bounds;
    // x and y must be read before width and height, which are counted from them: x=10 with width=5
    // gives max_x 15. The sum is formed as a double, so it cannot overflow before it is cut to 32
    // bits.
    if (xml.exists(rt::String("x"))) b.min_x = intAttr(xml, "x");
    if (xml.exists(rt::String("y"))) b.min_y = intAttr(xml, "y");
    if (xml.exists(rt::String("width")))
        b.max_x = rt::truncateToInt32(static_cast<double>(b.min_x) + intAttr(xml, "width"));
    if (xml.exists(rt::String("height")))
        b.max_y = rt::truncateToInt32(static_cast<double>(b.min_y) + intAttr(xml, "height"));
    if (xml.exists(rt::String("fade_tiles"))) track->fade = intAttr(xml, "fade_tiles");
    track->count = intAttr(xml, "count");
    const rt::String leadText = xml.get(rt::String("lead"));
    // The attribute is shifted by about 0.743 seconds, so "2" becomes roughly 1.257. Without the
    // attribute the lead is NaN, and it stays NaN through the subtraction.
    track->lead = (leadText.isNull() ? std::nan("") : EventHandler::parseFloat(leadText)) - kLeadOffset;
    return track;
}

// Strings, null and numbers such as 2 do not count as true.
bool Track::holds(const rt::Dynamic& result) {
    if (result.isBool()) return result.asBool();
    return result.isNumber() && result.asNumber() == 1;
}

// Returns a new array on each call. SoundManager tells music apart by the identity of this list,
// so the same files started again arrive as a different list.
rt::Ref<rt::ArrayObj> Track::getArray(const rt::String& suffix) {
    rt::Ref<rt::StringMap> vars = music ? music->vars : nullptr;
    AppLink::updateVars(vars);
    auto out = rt::makeArray();
    // The loop runs over a copy, so it stays valid even if evaluating a condition changes paths.
    const std::vector<rt::Dynamic> parts =
        paths.as<rt::ArrayObj>() ? paths.as<rt::ArrayObj>()->items : std::vector<rt::Dynamic>();
    const std::string tail = rt::toText(rt::Dynamic(suffix)).str();
    for (const rt::Dynamic& p : parts) {
        auto* part = p.as<common::Pair>();
        if (!part) continue;
        if (!part->second.isNull()) {
            bool ok = false;
            // A condition that throws drops only its own part; the remaining layers still play.
            try {
                ok = holds(EventHandler::interpretValue(part->second, vars, rt::Dynamic()));
            } catch (...) {
                ok = false;
            }
            if (!ok) continue;
        }
        // "music/a" with suffix "3" becomes "music/a3"; the extension is not added here.
        out->items.emplace_back(rt::String(rt::toText(part->first).str() + tail));
    }
    return out;
}

// Draws from the end of the bag and refills it when empty, leaving out lastId so that a new round
// cannot open with the variant just played. With count 3 and lastId 2 the new bag holds 1 and 3.
// The caller must store the result in lastId, as playOnce does.
int32_t Track::getNextId() {
    if (auto* bag = ids.as<rt::ArrayObj>()) {
        // queue can put the variant just played on top; it is discarded here rather than repeated.
        if (!bag->items.empty() && rt::toInt(bag->items.back()) == lastId) bag->items.pop_back();
        if (!bag->items.empty()) {
            const int32_t n = rt::toInt(bag->items.back());
            bag->items.pop_back();
            return n;
        }
    }
    auto bag = rt::makeArray();
    for (int32_t n = 1; n <= variantCount(count); ++n)
        if (n != lastId) bag->items.emplace_back(n);
    common::Utils::shuffle(bag.get(), rt::makeFunction([](rt::Args) { return rt::Dynamic(Math::random()); }, 0));
    ids = rt::Dynamic(bag);
    // Nothing is left when count is below 1, or when it is 1 and lastId is 1. From count 2 upwards
    // at least one number remains.
    if (bag->items.empty()) return 0;
    const int32_t n = rt::toInt(bag->items.back());
    bag->items.pop_back();
    return n;
}

// Makes n the next draw by moving it to the end of the bag, or adding it if it was already drawn.
// Before the first draw there is no bag and the request has no effect.
void Track::queue(int32_t n) {
    auto* bag = ids.as<rt::ArrayObj>();
    if (!bag) return;
    auto& items = bag->items;
    const auto it = std::find_if(items.begin(), items.end(), [n](const rt::Dynamic& v) { return rt::toInt(v) == n; });
    if (it != items.end()) items.erase(it);
    items.emplace_back(n);
}

void Track::play(bool loop) {
    Music::current = rt::Dynamic(music);
    // With variants or a track selection the loop argument is ignored: each play has to end so
    // that the completion callback can choose what follows.
    if (count >= 2 || (music && music->selectTrack)) {
        playOnce();
        return;
    }
    rt::Ref<rt::ArrayObj> ar = getArray(rt::String(""));
    if (music) music->trackStarted(id, ar);
    SoundManager::playBGM(rt::Dynamic(ar), Sound::getVolume(rt::Dynamic(id)), loop);
}

void Track::playOnce() {
    std::string suffix;
    // A track without variants plays its plain file names and leaves lastId alone.
    if (count >= 2) {
        lastId = getNextId();
        suffix = rt::intText(lastId);
    }
    rt::Ref<rt::ArrayObj> ar = getArray(rt::String(suffix));
    // Without a Music both callbacks stay null, so the track plays once and nothing follows.
    // Preloading is hooked to the start of playback, and only while the Music is not yet
    // preloaded.
    rt::Dynamic onComplete, onStart;
    if (music) {
        music->lastAr = rt::Dynamic(ar);
        music->trackStarted(id, ar);
        onComplete = rt::bindMethod(music.get(), &Music::playNextTrack);
        if (!music->preloaded) onStart = rt::bindMethod(music.get(), &Music::preload);
    }
    SoundManager::playBGM(rt::Dynamic(ar), Sound::getVolume(rt::Dynamic(id)), false, onComplete, lead, onStart);
}

// The region is tested first, and not at all when there is no centre position. A track without a
// condition is enabled, whereas isTrue answers false for it.
bool Track::enabled(const rt::Ref<rt::StringMap>& vars, bool playing) {
    const rt::Dynamic pos = AppLink::centerPos();
    if (!pos.isNull() && bounds) {
        // By name: the centre comes from the game, which may hand any object with x and y.
        const double x = rt::toNumber(rt::readMember(pos, "x", true));
        const double y = rt::toNumber(rt::readMember(pos, "y", true));
        // The margin applies only to a track already playing, so small moves across the border do
        // not switch it on and off. With x from 10 to 20 and fade 3 it starts at 10 <= x < 20 but
        // continues at 7 <= x < 23.
        const double m = playing ? fade : 0;
        const common::Bounds2D_Int& b = *bounds;
        // Written as a negated "inside" test, so a NaN coordinate counts as outside.
        if (!(b.min_x - m <= x && x < b.max_x + m && b.min_y - m <= y && y < b.max_y + m)) return false;
    }
    if (!cond) return true;
    return isTrue(vars);
}

bool Track::isTrue(const rt::Ref<rt::StringMap>& vars) {
    if (!cond) return false;
    try {
        return holds(EventHandler::interpret(cond, vars, nullptr));
    } catch (...) {
        return false;
    }
}

// Part conditions are ignored here, since one that fails now may hold when the track starts.
void Track::preload() {
    const std::vector<rt::Dynamic> parts =
        paths.as<rt::ArrayObj>() ? paths.as<rt::ArrayObj>()->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& p : parts) {
        auto* part = p.as<common::Pair>();
        if (!part) continue;
        const std::string path = rt::toText(part->first).str();
        if (count < 2) {
            common::Assets::loadSoundCached(rt::String(path + SoundManager::EXT),
                                            rt::bindMethod(this, &Track::preloadComplete));
            continue;
        }
        // These names must match what getArray builds with the drawn suffix: count 3 asks for
        // path1, path2 and path3.
        for (int32_t n = 1; n <= variantCount(count); ++n)
            common::Assets::loadSoundCached(rt::String(path + rt::intText(n) + SoundManager::EXT),
                                            rt::bindMethod(this, &Track::preloadComplete));
    }
}

// Scripts see the condition as a value tree, with null for none; set_cond converts it back.
rt::Dynamic Track::get_cond() const {
    return cond ? script::TreeValues::expr(cond.get()) : rt::Dynamic();
}

void Track::set_cond(const rt::Dynamic& tree) {
    cond = tree.isNull() ? nullptr : script::TreeReader::expr(tree);
}

// The default for loop is repeated here because a method pointer does not carry C++ default
// arguments.
void Track::reflect(rt::ClassBuilder<Track>& c) {
    c.name("com.brellwick.quonda.sound.Track")
        .ctor<rt::Ref<Music>, rt::String, rt::Dynamic>()
        .field("id", &Track::id)
        .field("paths", &Track::paths)
        .field("music", &Track::music)
        .field("lastId", &Track::lastId)
        .computedField("cond", &Track::get_cond, &Track::set_cond)
        .field("bounds", &Track::bounds)
        .field("fade", &Track::fade)
        .field("count", &Track::count)
        .field("lead", &Track::lead)
        .field("ids", &Track::ids)
        .method("queue", &Track::queue)
        .method("play", &Track::play, {rt::Dynamic(true)})
        .method("getArray", &Track::getArray)
        .method("getNextId", &Track::getNextId)
        .method("__preloadComplete", &Track::preloadComplete)
        .method("__preload", &Track::preload)
        .method("playOnce", &Track::playOnce)
        .method("isTrue", &Track::isTrue)
        .method("enabled", &Track::enabled)
        .staticMethod("fromXML", &Track::fromXML);
}

}  // namespace quonda::sound
