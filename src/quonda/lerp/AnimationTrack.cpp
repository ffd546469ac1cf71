#include "quonda/lerp/AnimationTrack.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/event/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::lerp {

using keyframe::Keyframe;

AnimationTrack::AnimationTrack(const rt::Dynamic& keyframeClass)
    : keyframe_class(keyframeClass), keyframes(rt::makeArray()) {}

rt::ArrayObj& AnimationTrack::list() {
    return rt::scratch(keyframes);
}

Keyframe& AnimationTrack::at(int32_t index) {
    return keyOf(list().items[size_t(index)]);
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
    const rt::ArrayObj& l = list();
    const int32_t n = l.length();
    if (framesList_ == &l && framesCount_ == n && !levels_.empty()) {
        const int32_t i = searchFrames(frame, l.items.data());
        if (isPlaceOf(l, i, frame)) return i;
        framesList_ = nullptr;
    }
    if (++plainSearches_ * 8 >= n) copyFrames(l);
    return searchKeys(frame);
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
        const double f = keyOf(keys[mid]).getFrame();
        if (f == frame) return mid;
        const bool after = frame > f;
        first = after ? mid + 1 : first;
        count = after ? count - step - 1 : step;
    }
    return first;
}

int32_t AnimationTrack::searchFrames(double frame, const rt::Dynamic* keys) const {
    // From the top level down, each step counts the frames before the one sought in one
    // block: a few loads that do not wait on each other, and no jump on a comparison,
    // where a plain binary search waits on one load and guesses one jump per step.
    size_t place = 0;
    for (size_t level = levels_.size(); level-- > 0;) {
        const Level& l = levels_[level];
        if (level == 0) prefetchKeys(keys, place);
        const double* block = l.blocks() + place * kBlock;
        place = place * kBlock + countBefore(block, frame);
        if (place >= l.count) return framesCount_;
    }
    return int32_t(place);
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

void AnimationTrack::prefetchKeys(const rt::Dynamic* keys, size_t block) const {
    // The place checked is one of the block's keyframes or the one after, against the one
    // before it: their entries are fetched while the block of frames is, rather than after.
    const size_t first = block * kBlock;
    const size_t end = std::min(first + kBlock + 1, size_t(framesCount_));
    if (end == 0) return;
    for (size_t k = first == 0 ? 0 : first - 1; k < end; k += kLine / sizeof(rt::Dynamic))
        __builtin_prefetch(keys + k);
    __builtin_prefetch(keys + end - 1);
}

void AnimationTrack::copyFrames(const rt::ArrayObj& l) {
    plainSearches_ = 0;
    framesList_ = nullptr;
    frames_.clear();
    for (const rt::Dynamic& v : l.items) {
        Keyframe* k = v.as<Keyframe>();
        const double f = k ? k->getFrame() : 0;
        // Out of order (or not a number): the search over the copy would not find places.
        if (!k || !(frames_.empty() || frames_.back() <= f)) return;
        frames_.push_back(f);
    }
    framesCount_ = int32_t(frames_.size());
    buildLevels();
    framesList_ = &l;
}

void AnimationTrack::buildLevels() {
    levels_.clear();
    levels_.push_back(levelOf(frames_));
    while (levels_.back().count > kBlock) {
        const Level& below = levels_.back();
        std::vector<double> lasts;
        for (size_t last = kBlock - 1; last < below.count + kBlock - 1; last += kBlock)
            lasts.push_back(below.blocks()[std::min(last, below.count - 1)]);
        levels_.push_back(levelOf(lasts));
    }
}

AnimationTrack::Level AnimationTrack::levelOf(const std::vector<double>& frames) {
    Level l;
    l.count = frames.size();
    const size_t size = std::max<size_t>(1, (l.count + kBlock - 1) / kBlock) * kBlock;
    // The blocks start on a cache line, so that reading one waits on a single line.
    l.store.resize(size + kLine / sizeof(double));
    const auto address = reinterpret_cast<uintptr_t>(l.store.data());
    l.start = ((kLine - address % kLine) % kLine) / sizeof(double);
    // The last block is filled out with frames no lookup is past, not even an infinite one.
    std::fill(l.store.begin(), l.store.end(), kPast);
    std::copy(frames.begin(), frames.end(), l.store.begin() + ptrdiff_t(l.start));
    return l;
}

bool AnimationTrack::isPlaceOf(const rt::ArrayObj& l, int32_t i, double frame) {
    const int32_t n = l.length();
    if (i < n) {
        Keyframe* k = l.items[size_t(i)].as<Keyframe>();
        if (!k || !(k->getFrame() >= frame)) return false;
    }
    if (i > 0) {
        Keyframe* p = l.items[size_t(i - 1)].as<Keyframe>();
        if (!p || !(p->getFrame() < frame)) return false;
    }
    return true;
}

bool AnimationTrack::hasKeyframe(int32_t frame) {
    const int32_t i = lower_bound(frame);
    return i < keyframeCount() && at(i).getFrame() == frame;
}

rt::Ref<Keyframe> AnimationTrack::getKeyframe(double frame) {
    const int32_t n = keyframeCount();
    const int32_t i = lower_bound(frame);
    if (i >= n) return n > 0 ? rt::Ref<Keyframe>(&at(n - 1)) : nullptr;
    rt::Ref<Keyframe> k(&at(i));
    if (k->getFrame() == frame || i == 0) return k;
    rt::Ref<Keyframe> p(&at(i - 1));
    const double t = (frame - p->getFrame()) / (k->getFrame() - p->getFrame());
    return p->interp(k.get(), t);
}

void AnimationTrack::apply(double frame, const rt::Dynamic& object) {
    if (!hasKeyframes()) return;
    if (rt::Ref<Keyframe> k = getKeyframe(frame)) k->apply(object);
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
