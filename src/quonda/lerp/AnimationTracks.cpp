#include "quonda/lerp/AnimationTracks.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassRegistry.h"
#include "runtime/IteratorWalk.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::lerp {

using eventscript::EventHandler;
using eventscript::IXml;

namespace {

// The element read by name: a plain element, an element view, or any object answering the
// three operations.
bool attrExists(const rt::Dynamic& e, const char* name) {
    if (auto* x = e.as<platform::Xml>()) return x->exists(rt::String(name));
    if (auto* v = e.as<IXml>()) return v->exists(rt::String(name));
    const rt::Dynamic arg(name);
    // By name: load is script-visible and takes any value: one not XML is a script's own
    // record answering exists, get and elementsNamed.
    return rt::toBool(rt::callMethod(e, "exists", rt::Args(&arg, 1)));
}

rt::Dynamic attrGet(const rt::Dynamic& e, const char* name) {
    if (auto* x = e.as<platform::Xml>()) return x->get(rt::String(name));
    if (auto* v = e.as<IXml>()) return rt::Dynamic(v->get(rt::String(name)));
    const rt::Dynamic arg(name);
    // By name: load is script-visible and takes any value: one not XML is a script's own
    // record answering exists, get and elementsNamed.
    return rt::callMethod(e, "get", rt::Args(&arg, 1));
}

rt::String attrText(const rt::Dynamic& e, const char* name) {
    const rt::Dynamic v = attrGet(e, name);
    return v.isString() ? v.asString() : rt::String("");
}

std::vector<rt::Dynamic> children(const rt::Dynamic& e, const char* name) {
    const rt::Dynamic arg(name);
    rt::Dynamic found;
    if (auto* x = e.as<platform::Xml>())
        found = x->elementsNamed(rt::String(name));
    else if (auto* v = e.as<IXml>())
        found = v->elementsNamed(rt::String(name));
    else
        // By name: load is script-visible and takes any value: one not XML is a script's own
        // record answering exists, get and elementsNamed.
        found = rt::callMethod(e, "elementsNamed", rt::Args(&arg, 1));
    if (auto* a = found.as<rt::ArrayObj>()) return a->items;
    std::vector<rt::Dynamic> out;
    if (found.isNull()) return out;
    // A script's own view may give its own iterator.
    rt::IteratorWalk walk(found);
    while (rt::toBool(walk.hasNextAnswer())) out.push_back(walk.next());
    return out;
}

// A class a track can hold: a keyframe kind that can be made.
bool isKeyframeKind(const rt::Dynamic& cls) {
    const rt::ClassInfo* c = rt::classInfoOf(cls);
    const rt::ClassInfo* base = keyframe::Keyframe::staticClassInfo();
    return c && base && c->isSubclassOf(base) && c->canConstruct() && c->hasEmptyFactory();
}

// A track of no playable kind is left out rather than failing the whole animation; the
// warning names the type, so that a misspelt one in a mod can be found.
void warnSkippedTrack(const rt::Dynamic& type) {
    const std::string what = type.isString() ? "of type \"" + type.asString().str() + "\"" : "of no type";
    common::TraceOutput::trace(
        rt::Dynamic(rt::String("WARNING: animation track " + what + " skipped: no keyframe kind")),
        common::TraceOutput::position("AnimationTracks.cpp", 0, "AnimationTracks", "load"));
}

}  // namespace

AnimationTracks::AnimationTracks() = default;

rt::Dynamic AnimationTracks::createTrack(const rt::Dynamic& keyframeClass) {
    return rt::Dynamic(rt::make<AnimationTrack>(keyframeClass));
}

void AnimationTracks::copy(AnimationTracks* other) {
    rt::Ref<AnimationTracks> src(rt::checkNotNull(other));
    rt::Ref<rt::StringMap> from(&src->map());
    tracks = rt::make<rt::StringMap>();
    frame = -1.0;
    startFrame = src->startFrame;
    endFrame = src->endFrame;
    for (const rt::String& key : from->keys())
        if (auto* t = from->get(key).as<AnimationTrack>()) tracks->set(key, rt::Dynamic(t->copy(0)));
}

bool AnimationTracks::setFrame(double f, const rt::Dynamic& target) {
    if (f == frame) return false;
    frame = f;
    rt::Ref<rt::StringMap> table(&map());
    // A track's apply is done with the track before the kind's apply, which may run scripts
    // that drop it, begins.
    order_.forEachObject(*table, [&](rt::RefObj* value) {
        if (auto* t = rt::objectCast<AnimationTrack>(value)) t->apply(f, target);
    });
    return true;
}

void AnimationTracks::save(platform::Xml* element) {
    platform::Xml& e = *rt::checkNotNull(element);
    e.set(rt::String("startFrame"), rt::String(rt::intText(startFrame)));
    e.set(rt::String("endFrame"), rt::String(rt::numberText(endFrame)));
    rt::Ref<rt::StringMap> table(&map());
    for (const rt::String& key : table->keys()) {
        rt::Ref<AnimationTrack> t(table->get(key).as<AnimationTrack>());
        if (!t) continue;
        rt::Ref<platform::Xml> track = platform::Xml::createElement(rt::String("track"));
        track->set(rt::String("type"), classToString(key));
        t->save(track.get());
        e.addChild(track.get());
    }
}

void AnimationTracks::load(const rt::Dynamic& element) {
    if (element.isNull()) rt::nullObjectReference();
    startFrame = attrExists(element, "startFrame") ? EventHandler::parseInt(attrText(element, "startFrame")) : 0;
    double greatest = 0.0;
    for (const rt::Dynamic& c : children(element, "track")) {
        auto* x = c.as<platform::Xml>();
        if (!x) continue;
        const rt::Dynamic type = x->get(rt::String("type"));
        const rt::Dynamic cls = type.isString() ? stringToClass(type.asString()) : rt::Dynamic();
        if (!isKeyframeKind(cls)) {
            warnSkippedTrack(type);
            continue;
        }
        rt::Ref<AnimationTrack> track(createTrack(cls).as<AnimationTrack>());
        track->load(x);
        map().set(rt::className(cls), rt::Dynamic(track));
        if (const int32_t n = track->keyframeCount(); n > 0) {
            const double last = track->get(n - 1)->getFrame();
            if (last > greatest) greatest = last;
        }
    }
    endFrame = attrExists(element, "endFrame") ? EventHandler::parseFloat(attrText(element, "endFrame")) : greatest - 1;
}

rt::String AnimationTracks::classToString(const rt::String& name, const rt::String& package, const rt::String& suffix) {
    std::string n = name.str();
    const std::string p = package.str();
    const std::string s = suffix.str();
    if (n.compare(0, p.size(), p) == 0) {
        n.erase(0, p.size());
        if (!n.empty()) n[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[0])));
    }
    if (n.size() >= s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0) n.erase(n.size() - s.size());
    return rt::String(n);
}

rt::Dynamic AnimationTracks::stringToClass(const rt::String& name, const rt::String& package,
                                           const rt::String& suffix) {
    const std::string n = name.str();
    std::string upper = n;
    if (!upper.empty()) upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    const std::string p = package.str();
    const std::string s = suffix.str();
    // By name: the keyframe kind is named by an animation's XML (our data or a mod's) or by a
    // script, and any registered class of one of these names is the kind.
    for (const std::string& full : {n, n + s, p + upper, p + upper + s})
        if (const rt::ClassInfo* c = rt::ClassRegistry::find(full)) return c->classValue();
    return rt::Dynamic();
}

void AnimationTracks::reflect(rt::ClassBuilder<AnimationTracks>& c) {
    using A = AnimationTracks;
    const rt::Dynamic package{rt::String(kPackage)};
    c.name("com.brellwick.quonda.lerp.AnimationTracks")
        .parent<Tracks>()
        .ctor<>()
        .field("frame", &A::frame)
        .field("startFrame", &A::startFrame)
        .field("endFrame", &A::endFrame)
        // Listed after the animation's own fields, as the most derived class's fields come first.
        .field("tracks", &A::tracks)
        .constant("PACKAGE", package)
        .constant("SUFFIX", rt::Dynamic(SUFFIX))
        .method("createTrack", &A::createTrack)
        .method("copy", &A::copy)
        .method("getFrame", &A::getFrame)
        .method("resetFrame", &A::resetFrame)
        .method("setFrame", &A::setFrame)
        .method("save", &A::save)
        .method("load", &A::load)
        .staticMethod("classToString", &A::classToString, {package, rt::Dynamic(SUFFIX)})
        .staticMethod("stringToClass", &A::stringToClass, {package, rt::Dynamic(SUFFIX)});
}

}  // namespace quonda::lerp
