#include "quonda/lerp/AnimationTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Xml.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::lerp {

using eventscript::EventHandler;
using keyframe::Keyframe;

AnimationTrack::AnimationTrack(const rt::Dynamic& keyframeClass)
    : keyframe_class(keyframeClass), keyframes(rt::makeArray()) {}

rt::ArrayObj& AnimationTrack::list() {
    return rt::scratch(keyframes);
}

Keyframe& AnimationTrack::at(int32_t index) {
    return keyAt(list().items[size_t(index)]);
}

Keyframe& AnimationTrack::keyAt(const rt::Dynamic& v) {
    if (Keyframe* k = keyframeIn(v)) return *k;
    Keyframe& k = keyOf(v);
    // Only a class whose record names the keyframe base is told by its record alone.
    if (const rt::ClassInfo* c = k.classInfo(); c && c->isSubclassOf(Keyframe::staticClassInfo())) kind_ = c;
    return k;
}

Keyframe& AnimationTrack::keyOf(const rt::Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    auto* k = v.as<Keyframe>();
    if (!k) rt::invalidCast();
    return *k;
}

void AnimationTrack::announce() {
    dispatchEvent(rt::make<event::Event>(rt::String(UPDATED)).get());
}

rt::Ref<Keyframe> AnimationTrack::newKeyframe() {
    if (keyframe_class.isNull()) rt::nullObjectReference();
    const rt::Dynamic k = rt::createInstance(keyframe_class, rt::Args());
    // A class that makes no keyframe cannot stand in for one.
    if (!k.as<Keyframe>()) rt::invalidCast();
    return rt::Ref<Keyframe>(k.as<Keyframe>());
}

int32_t AnimationTrack::keyframeCount() {
    return list().length();
}

rt::Ref<Keyframe> AnimationTrack::get(int32_t index) {
    if (index < 0 || index >= keyframeCount()) return nullptr;
    return rt::Ref<Keyframe>(list().items[size_t(index)].as<Keyframe>());
}

int32_t AnimationTrack::lower_bound(double frame) {
    return placeOf(list(), frame).index;
}

AnimationTrack::Place AnimationTrack::placeOf(const rt::ArrayObj& l, double frame) {
    const int32_t n = l.length();
    // A short list is searched in place: the bisection reads no more keyframes than a blend
    // reads anyway, where the copy of the frames would cost cache lines of its own.
    if (n <= int32_t(kBlock)) return searchShort(l, frame);
    if (framesList_ == &l && framesCount_ == n && !levels_.empty()) {
        Place p{searchFrames(frame, l.items.data())};
        if (proves(l, p, frame)) return p;
        framesList_ = nullptr;
    }
    if (++plainSearches_ * 8 >= n) copyFrames(l);
    return {searchKeys(frame)};
}

AnimationTrack::Place AnimationTrack::searchShort(const rt::ArrayObj& l, double frame) {
    const rt::Dynamic* keys = l.items.data();
    Place p;
    int32_t first = 0;
    int32_t count = l.length();
    // The plain bisection, keeping the keyframes it read: the last one before the frame is
    // the one before the place, the last one after it the one at the place.
    while (count > 0) {
        const int32_t step = count / 2;
        const int32_t mid = first + step;
        Keyframe& k = keyAt(keys[mid]);
        const double f = k.getFrame();
        if (f == frame) return {mid, &k, nullptr, f, 0};
        if (frame > f) {
            p.before = &k;
            p.beforeFrame = f;
            first = mid + 1;
            count -= step + 1;
        } else {
            p.at = &k;
            p.atFrame = f;
            count = step;
        }
    }
    p.index = first;
    return p;
}

int32_t AnimationTrack::searchKeys(double frame) {
    const rt::Dynamic* keys = list().items.data();
    int32_t first = 0;
    int32_t count = keyframeCount();
    // Both halves are chosen without a branch: the comparisons of a search are as good as
    // random, and a mispredicted jump per step costs more than the step.
    while (count > 0) {
        const int32_t step = count / 2;
        const int32_t mid = first + step;
        const double f = keyAt(keys[mid]).getFrame();
        if (f == frame) return mid;
        const bool after = frame > f;
        first = after ? mid + 1 : first;
        count = after ? count - step - 1 : step;
    }
    return first;
}

int32_t AnimationTrack::searchFrames(double frame, const rt::Dynamic* keys) const {
    if (!sliceFirst_.empty()) {
        // The frame's slice holds few enough frames to count in one go: the place is found
        // after two loads, where the levels take one per level.
        const size_t slice = sliceOf(frame);
        const size_t first = size_t(sliceFirst_[slice]);
        if (size_t(sliceFirst_[slice + 1]) - first <= kBlock) {
            prefetchKeys(keys, first);
            return int32_t(first + countBefore(levels_[0].blocks() + first, frame));
        }
    }
    // From the top level down, each step counts the frames before the one sought in one
    // block: a few loads that do not wait on each other, and no jump on a comparison,
    // where a plain binary search waits on one load and guesses one jump per step.
    size_t place = 0;
    for (size_t level = levels_.size(); level-- > 0;) {
        const Level& l = levels_[level];
        if (level == 0) prefetchKeys(keys, place * kBlock);
        const double* block = l.blocks() + place * kBlock;
        place = place * kBlock + countBefore(block, frame);
        if (place >= l.count) return framesCount_;
    }
    return int32_t(place);
}

size_t AnimationTrack::sliceOf(double frame) const {
    // One rounding for every frame: a frame never falls in a slice before that of a
    // smaller one, which is all the slices' first frames rely on.
    if (!(frame > sliceLow_)) return 0;
    const double at = (frame - sliceLow_) * sliceScale_;
    const size_t last = sliceFirst_.size() - 2;
    return at < double(last) ? size_t(at) : last;
}

void AnimationTrack::buildSlices() {
    sliceFirst_.clear();
    const size_t n = size_t(framesCount_);
    if (n <= kBlock) return;
    const double* frames = levels_[0].blocks();
    const size_t slices = n / kFramesPerSlice;
    const double low = frames[0];
    const double scale = double(slices) / (frames[n - 1] - low);
    // A range of no width or of no finite one cannot be cut in equal slices.
    if (!std::isfinite(low) || !std::isfinite(scale) || !(scale > 0)) return;
    sliceLow_ = low;
    sliceScale_ = scale;
    sliceFirst_.resize(slices + 1);
    size_t k = 0;
    for (size_t slice = 0; slice < slices; ++slice) {
        while (k < n && sliceOf(frames[k]) < slice) ++k;
        sliceFirst_[slice] = int32_t(k);
    }
    sliceFirst_[slices] = int32_t(n);
}

size_t AnimationTrack::countBefore(const double* block, double frame) {
    // Two frames to a comparison; each true lane is -1.
    using Pair = double __attribute__((vector_size(16)));
    using Mask = int64_t __attribute__((vector_size(16)));
    const Pair sought = {frame, frame};
    Mask before = {0, 0};
    for (size_t k = 0; k < kBlock; k += 2) {
        Pair p;
        std::memcpy(&p, block + k, sizeof p);
        before += p < sought;
    }
    return size_t(-(before[0] + before[1]));
}

void AnimationTrack::prefetchKeys(const rt::Dynamic* keys, size_t first) const {
    // The place checked is one of the kBlock keyframes from first or the one after, against
    // the one before it: their entries are fetched while the frames are, rather than after.
    const size_t end = std::min(first + kBlock + 1, size_t(framesCount_));
    if (end == 0) return;
    for (size_t k = first == 0 ? 0 : first - 1; k < end; k += kLine / sizeof(rt::Dynamic)) __builtin_prefetch(keys + k);
    __builtin_prefetch(keys + end - 1);
}

void AnimationTrack::copyFrames(const rt::ArrayObj& l) {
    plainSearches_ = 0;
    framesList_ = nullptr;
    levels_.clear();
    const rt::Dynamic* keys = l.items.data();
    const size_t n = l.items.size();
    Level& lowest = levels_.emplace_back(n);
    double* out = lowest.blocks();
    for (size_t i = 0; i < n; ++i) {
        Keyframe* k = keys[i].as<Keyframe>();
        const double f = k ? k->getFrame() : 0;
        // Out of order (or not a number): the search over the copy would not find places.
        if (!k || !(i == 0 || out[i - 1] <= f)) return;
        out[i] = f;
    }
    const rt::ClassInfo* kind = n > 0 ? keys[0].asObject()->classInfo() : nullptr;
    // Only a class whose record names the keyframe base is told by its record alone.
    kind_ = kind && kind->isSubclassOf(Keyframe::staticClassInfo()) ? kind : nullptr;
    framesCount_ = int32_t(n);
    buildLevels();
    buildSlices();
    framesList_ = &l;
}

void AnimationTrack::buildLevels() {
    while (levels_.back().count > kBlock) {
        const Level& below = levels_.back();
        Level above((below.count + kBlock - 1) / kBlock);
        for (size_t b = 0; b < above.count; ++b)
            above.blocks()[b] = below.blocks()[std::min(b * kBlock + kBlock - 1, below.count - 1)];
        levels_.push_back(std::move(above));
    }
}

AnimationTrack::Level::Level(size_t frames) : count(frames) {
    const size_t size = std::max<size_t>(1, (count + kBlock - 1) / kBlock) * kBlock;
    // The blocks start on a cache line, so that reading one waits on a single line. The
    // last block is filled out with frames no lookup is past, not even an infinite one.
    // One more block of them lets a slice count kBlock frames from any place up to count.
    store.assign(size + kBlock + kLine / sizeof(double), kPast);
    const auto address = reinterpret_cast<uintptr_t>(store.data());
    start = ((kLine - address % kLine) % kLine) / sizeof(double);
}

Keyframe* AnimationTrack::keyframeIn(const rt::Dynamic& v) const {
    rt::RefObj* o = v.asObject();
    if (o && kind_ && o->classInfo() == kind_) return static_cast<Keyframe*>(o);
    return v.as<Keyframe>();
}

bool AnimationTrack::proves(const rt::ArrayObj& l, Place& p, double frame) const {
    const int32_t i = p.index;
    if (i < l.length()) {
        p.at = keyframeIn(l.items[size_t(i)]);
        if (!p.at) return false;
        p.atFrame = p.at->getFrame();
        if (!(p.atFrame >= frame)) return false;
    }
    if (i > 0) {
        p.before = keyframeIn(l.items[size_t(i - 1)]);
        if (!p.before) return false;
        p.beforeFrame = p.before->getFrame();
        if (!(p.beforeFrame < frame)) return false;
    }
    return true;
}

bool AnimationTrack::hasKeyframe(int32_t frame) {
    const int32_t i = lower_bound(frame);
    return i < keyframeCount() && at(i).getFrame() == frame;
}

rt::Ref<Keyframe> AnimationTrack::getKeyframe(double frame) {
    return stateAt(frame, false);
}

rt::Ref<Keyframe> AnimationTrack::stateAt(double frame, bool reuse) {
    const rt::ArrayObj& l = list();
    const int32_t n = l.length();
    Place p = placeOf(l, frame);
    const int32_t i = p.index;
    if (i >= n) {
        if (n == 0) return nullptr;
        return rt::Ref<Keyframe>(p.before ? p.before : &at(n - 1));
    }
    if (!p.at) {
        p.at = &at(i);
        p.atFrame = p.at->getFrame();
    }
    if (p.atFrame == frame || i == 0) return rt::Ref<Keyframe>(p.at);
    if (!p.before) {
        p.before = &at(i - 1);
        p.beforeFrame = p.before->getFrame();
    }
    return Keyframe::interpOf(*p.before, *p.at, (frame - p.beforeFrame) / (p.atFrame - p.beforeFrame),
                              reuse ? &blend_ : nullptr, this);
}

void AnimationTrack::apply(double frame, const rt::Dynamic& object) {
    // An empty track has no state, and does nothing.
    if (rt::Ref<Keyframe> k = stateAt(frame, true)) k->apply(object);
}

rt::Ref<Keyframe> AnimationTrack::createKeyframe(int32_t frame, bool copy) {
    const double f = frame;
    rt::ArrayObj& l = list();
    rt::Ref<rt::ArrayObj> keep(&l);
    if (l.items.empty()) {
        rt::Ref<Keyframe> k = newKeyframe();
        k->setFrame(f);
        l.items.emplace_back(k);
        return k;
    }
    const int32_t i = lower_bound(f);
    rt::Ref<Keyframe> k;
    if (i < keyframeCount()) {
        Keyframe& next = at(i);
        if (next.getFrame() == f) return rt::Ref<Keyframe>(&next);
        if (copy) {
            k = next.copy(f);
        } else {
            k = newKeyframe();
            k->setFrame(f);
        }
        l.items.insert(l.items.begin() + i, rt::Dynamic(k));
        return k;
    }
    if (copy) {
        k = at(keyframeCount() - 1).copy(f);
    } else {
        k = newKeyframe();
        k->setFrame(f);
    }
    l.items.emplace_back(k);
    return k;
}

void AnimationTrack::insertKeyframe(int32_t frame, const rt::Ref<Keyframe>& keyframe) {
    rt::checkNotNull(keyframe.get());
    createKeyframe(frame)->set(keyframe.get());
    announce();
}

void AnimationTrack::updateKeyframe(int32_t frame, const rt::Dynamic& object) {
    createKeyframe(frame)->setFromObject(object);
    announce();
}

void AnimationTrack::shiftKeyframes(int32_t amount) {
    const int32_t n = keyframeCount();
    for (int32_t i = 0; i < n; ++i) at(i).shiftFrame(amount);
    announce();
}

void AnimationTrack::removeKeyframes(int32_t start, int32_t end) {
    int32_t i = lower_bound(start);
    int32_t j = lower_bound(end);
    const int32_t n = keyframeCount();
    if (j < n && at(j).getFrame() == end) ++j;
    if (i < n && i != j) {
        if (j > i) {
            rt::ArrayObj& l = list();
            l.items.erase(l.items.begin() + i, l.items.begin() + j);
        }
        announce();
    }
}

void AnimationTrack::setLerp(const rt::Dynamic& object, const rt::Ref<Keyframe>& target, double frames, bool loop) {
    rt::checkNotNull(target.get());
    rt::Ref<Keyframe> start = newKeyframe();
    start->set(target.get());
    start->setFromObject(object);
    start->setFrame(0);
    target->setFrame(frames);
    std::vector<rt::Dynamic> items{rt::Dynamic(start), rt::Dynamic(target)};
    if (loop) items.emplace_back(start->copy(frames + frames));
    keyframes = rt::makeArray(std::move(items));
}

rt::Ref<AnimationTrack> AnimationTrack::copy(int32_t offset) {
    auto out = rt::make<AnimationTrack>(keyframe_class);
    const int32_t n = keyframeCount();
    for (int32_t i = 0; i < n; ++i) {
        Keyframe& k = at(i);
        out->keyframes->items.emplace_back(k.copy(offset + k.getFrame()));
    }
    return out;
}

void AnimationTrack::save(platform::Xml* element) {
    platform::Xml& e = *rt::checkNotNull(element);
    const int32_t n = keyframeCount();
    for (int32_t i = 0; i < n; ++i) {
        rt::Ref<Keyframe> k(&at(i));
        rt::Ref<platform::Xml> key = platform::Xml::createElement(rt::String("key"));
        key->set(rt::String("frame"), rt::String(rt::numberText(k->getFrame())));
        k->save(key.get());
        e.addChild(key.get());
    }
}

void AnimationTrack::load(platform::Xml* element) {
    const rt::Dynamic found = rt::checkNotNull(element)->elementsNamed(rt::String("key"));
    const auto* l = found.as<rt::ArrayObj>();
    if (!l) return;
    struct Key {
        int32_t frame;
        rt::Ref<platform::Xml> xml;
        rt::Ref<Keyframe> keyframe;
    };
    std::vector<Key> keys;
    for (const rt::Dynamic& c : l->items) {
        auto* key = c.as<platform::Xml>();
        if (!key) continue;
        const rt::Dynamic text = key->get(rt::String("frame"));
        keys.push_back(
            {text.isString() ? EventHandler::parseInt(text.asString()) : 0, rt::Ref<platform::Xml>(key), {}});
    }
    if (keys.empty()) return;
    // The keys are placed all at once, in frame order, so that keys in any order cost no
    // more than sorting them; each then loads in document order.
    std::vector<Key*> order;
    for (Key& k : keys) order.push_back(&k);
    std::stable_sort(order.begin(), order.end(), [](const Key* a, const Key* b) { return a->frame < b->frame; });
    const std::vector<rt::Dynamic> existing = list().items;
    std::vector<rt::Dynamic> merged;
    merged.reserve(existing.size() + keys.size());
    size_t i = 0;
    auto frameAt = [&](size_t index) {
        auto* k = existing[index].as<Keyframe>();
        if (!k) rt::invalidCast();
        return k->getFrame();
    };
    for (size_t g = 0; g < order.size();) {
        const double f = order[g]->frame;
        while (i < existing.size() && frameAt(i) < f) merged.push_back(existing[i++]);
        rt::Ref<Keyframe> k;
        if (i < existing.size() && frameAt(i) == f) {
            k = rt::Ref<Keyframe>(existing[i].as<Keyframe>());
            merged.push_back(existing[i++]);
        } else {
            k = newKeyframe();
            k->setFrame(f);
            merged.emplace_back(k);
        }
        for (; g < order.size() && order[g]->frame == f; ++g) order[g]->keyframe = k;
    }
    while (i < existing.size()) merged.push_back(existing[i++]);
    list().items = std::move(merged);
    for (Key& k : keys) k.keyframe->load(k.xml.get());
}

rt::String AnimationTrack::toString() {
    std::string out = "[";
    const int32_t n = keyframeCount();
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) out += ",";
        out += rt::toText(list().items[size_t(i)]).str();
    }
    out += "]";
    return rt::String(out);
}

void AnimationTrack::traverse(rt::Tracer& t) {
    t(blend_);
    event::EventDispatcher::traverse(t);
}

void AnimationTrack::clearReferences() {
    blend_ = nullptr;
    event::EventDispatcher::clearReferences();
}

void AnimationTrack::reflect(rt::ClassBuilder<AnimationTrack>& c) {
    using A = AnimationTrack;
    c.name("com.brellwick.quonda.lerp.AnimationTrack")
        .parent<event::EventDispatcher>()
        .ctor<rt::Dynamic>()
        .field("keyframe_class", &A::keyframe_class)
        .field("keyframes", &A::keyframes)
        .constant("UPDATED", rt::Dynamic(UPDATED))
        .method("setLerp", &A::setLerp, {rt::Dynamic(false)})
        .method("getKeyframeClass", &A::getKeyframeClass)
        .method("copy", &A::copy, {rt::Dynamic(0)})
        .method("lower_bound", &A::lower_bound)
        .method("hasKeyframes", &A::hasKeyframes)
        .method("keyframeCount", &A::keyframeCount)
        .method("get", &A::get)
        .method("getKeyframe", &A::getKeyframe)
        .method("apply", &A::apply)
        .method("shiftKeyframes", &A::shiftKeyframes)
        .method("removeKeyframes", &A::removeKeyframes)
        .method("newKeyframe", &A::newKeyframe)
        .method("createKeyframe", &A::createKeyframe, {rt::Dynamic(true)})
        .method("insertKeyframe", &A::insertKeyframe)
        .method("hasKeyframe", &A::hasKeyframe)
        .method("updateKeyframe", &A::updateKeyframe)
        .method("save", &A::save)
        .method("load", &A::load)
        .method("toString", &A::toString);
}

}  // namespace quonda::lerp
