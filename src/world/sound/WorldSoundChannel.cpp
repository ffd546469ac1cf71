/*
 * Lets many loops of one file share a single playback. Loops join through add, which finds or
 * makes the channel in the static map, and each update asks them for their volumes, kills those
 * that must go and plays at the loudest. Playback is requested asynchronously: waitForSFX covers
 * the time between the request and start. When the last loop leaves, remove stops the playback,
 * the updates and the map entry together.
 */
#include "world/sound/WorldSoundChannel.h"

#include <algorithm>

#include "platform/AudioChannel.h"
#include "quonda/app/Application.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "world/sound/WorldSoundLoop.h"

namespace world {

namespace {

// At or below this loudest volume the playback is stopped, not just turned down.
constexpr double kLoopSilent = 0.0001;

void listenChannelUpdate(WorldSoundChannel* c, bool listen) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!app) return;
    const rt::Dynamic fn = rt::bindMethod(c, &WorldSoundChannel::enter_frame);
    if (listen)
        app->addEventListener(rt::String("update"), fn);
    else
        app->removeEventListener(rt::String("update"), fn);
}

}  // namespace

// Both statics are heap objects that are never deleted, so they outlive the destruction of other
// statics.
rt::Ref<rt::StringMap>& WorldSoundChannel::channels = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());
rt::Ref<rt::ArrayObj>& WorldSoundChannel::kill = *new rt::Ref<rt::ArrayObj>(rt::make<rt::ArrayObj>());

WorldSoundChannel::WorldSoundChannel(const rt::String& sound_) : loops(rt::make<rt::ArrayObj>()), sound(sound_) {
    listenChannelUpdate(this, true);
}

// A null path or loop throws before the map is touched, so no channel without a loop is
// registered.
rt::Ref<WorldSoundChannel> WorldSoundChannel::add(const rt::String& sound, const rt::Ref<WorldSoundLoop>& loop) {
    if (sound.isNull() || !loop) rt::throwError(rt::kNullObjectReference);
    rt::StringMap& map = rt::scratch(channels);
    rt::Ref<WorldSoundChannel> c = map.get(sound).asRef<WorldSoundChannel>();
    if (!c) {
        c = rt::make<WorldSoundChannel>(sound);
        map.set(sound, rt::Dynamic(c));
    }
    rt::scratch(c->loops).items.emplace_back(loop);
    return c;
}

void WorldSoundChannel::remove(const rt::Ref<WorldSoundLoop>& loop) {
    // The map entry and the leaving loop may hold the last references; this one keeps the channel
    // alive to the end of the method.
    rt::Ref<WorldSoundChannel> keep(this);
    auto& items = rt::scratch(loops).items;
    auto it =
        std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return d.asObject() == loop.get(); });
    // A loop that is not in the list is ignored, but an empty list still shuts the channel down.
    if (it != items.end()) items.erase(it);
    if (!items.empty()) return;
    if (channel) {
        rt::Ref<platform::AudioChannel> c = std::move(channel);
        channel = nullptr;
        c->stop();
    }
    listenChannelUpdate(this, false);
    rt::StringMap& map = rt::scratch(channels);
    // Only this channel's own entry: a later channel of the path may already stand there.
    if (!sound.isNull() && map.get(sound).asObject() == this) map.remove(sound);
}

void WorldSoundChannel::start(const rt::Dynamic& given) {
    // Cleared on failure too, so a later update can ask for the file again.
    waitForSFX = false;
    rt::Ref<platform::AudioChannel> c = given.asRef<platform::AudioChannel>();
    if ((loops && !loops->items.empty()) || !c)
        channel = c;
    else
        c->stop();  // every loop left while the file loaded
}

void WorldSoundChannel::enter_frame(const rt::Dynamic&) {
    rt::Ref<WorldSoundChannel> keep(this);
    // Held, with each loop asked: a carrier's script may replace the lists or the loops.
    const rt::Ref<rt::ArrayObj> heldLoops(&rt::scratch(loops));
    const rt::Ref<rt::ArrayObj> heldKill(&rt::scratch(kill));
    auto& items = heldLoops->items;
    auto& dying = heldKill->items;
    double max = 0;
    // By index: a carrier's script may change the list while it is asked for its place.
    for (size_t i = 0; i < items.size(); ++i) {
        const rt::Ref<WorldSoundLoop> loop(items[i].as<WorldSoundLoop>());
        if (!loop || !loop->area) {
            // Not a live loop (a script wrote the list): it has no place here.
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        // A negative answer marks a loop that must go. Answers of 0.2, 0.7 and -1 give a maximum
        // of 0.7 and one loop to kill.
        const double v = loop->updateVolume();
        if (v < 0)
            dying.emplace_back(items[i]);
        else
            max = std::max(max, v);
    }
    // Killing waits until the list has been walked, because a loop's kill calls remove, which
    // erases from that same list.
    for (size_t i = 0; i < dying.size(); ++i)
        if (const rt::Ref<WorldSoundLoop> loop(dying[i].as<WorldSoundLoop>()); loop) loop->kill();
    dying.clear();
    // Read from the field again: the kills may have emptied the list, and then remove has already
    // ended the channel.
    const bool empty = !loops || loops->items.empty();
    // Silence stops the playback but keeps the channel and its updates, so it starts again once a
    // loop is audible. A request answered during silence sets channel, and the next update stops
    // it here.
    if (empty || max <= kLoopSilent) {
        if (channel) {
            rt::Ref<platform::AudioChannel> c = std::move(channel);
            channel = nullptr;
            c->stop();
        }
    } else if (channel) {
        channel->set_volume(quonda::sound::SoundManager::getSFXVolume(max));
    } else if (!waitForSFX) {
        // Set before the call: if start ran within playSFX, setting it afterwards would leave the
        // flag on and block further requests.
        waitForSFX = true;
        quonda::sound::SoundManager::playSFX(sound, true, max, rt::bindMethod(this, &WorldSoundChannel::start), false);
    }
}

void WorldSoundChannel::reflect(rt::ClassBuilder<WorldSoundChannel>& c) {
    using W = WorldSoundChannel;
    c.name("world._WorldSoundLoop.WorldSoundChannel")
        .ctor<rt::String>()
        .field("channel", &W::channel)
        .field("loops", &W::loops)
        .field("sound", &W::sound)
        .field("waitForSFX", &W::waitForSFX)
        .staticField("channels", &W::channels)
        .staticField("kill", &W::kill)
        .staticMethod("add", &W::add)
        .method("remove", &W::remove)
        .method("start", &W::start)
        .method("enter_frame", &W::enter_frame);
}

}  // namespace world
