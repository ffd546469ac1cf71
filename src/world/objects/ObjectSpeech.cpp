// The object as the speaker of dialogue lines.

#include "quonda/common/ByName.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/base/WorldHost.h"
#include "world/info/BaseObjectInfo.h"
#include "world/objects/Object.h"

namespace world {

namespace {

// The game root's sound at the target; null without a root or a sound.
rt::Dynamic playLoopAt(const rt::Ref<Area>& area, const rt::Dynamic& target, const rt::String& id) {
    return WorldHost::playSoundAt(rt::Dynamic(area), target, id, true, 1.0, 1.0);
}

}  // namespace

rt::Ref<quonda::common::mutable_::Mutable> Object::getSpeakerName() {
    using quonda::common::mutable_::Mutable;
    const rt::Dynamic f = vars ? vars->get("getName") : rt::Dynamic();
    if (f.isNull()) {
        const rt::Dynamic unknown = quonda::common::Lang::getText(rt::String("common"), rt::String("unknown"));
        return rt::Ref<Mutable>(unknown.as<Mutable>());
    }
    const rt::Dynamic name = rt::callFunction(rt::Dynamic(), f, rt::Args());
    return rt::Ref<Mutable>(name.as<Mutable>());
}

// At most one talking sound per object: a second line restarts it.
void Object::beginSpeak() {
    fire("beginSpeak");
    const rt::String sound = info && info->xml ? info->xml->get(rt::String("talk_sfx")) : rt::String();
    if (!talk_sfx.isNull()) {
        const rt::Dynamic playing = talk_sfx;
        talk_sfx = rt::Dynamic();
        // By name: a speech's sound channel may be a script's own object with kill.
        quonda::common::callByName(playing, "kill", {});
    }
    if (!sound.isNull() && area) talk_sfx = playLoopAt(area, rt::Dynamic(rt::Ref<Object>(this)), sound);
}

void Object::endSpeak(bool closed) {
    if (!talk_sfx.isNull()) {
        const rt::Dynamic playing = talk_sfx;
        talk_sfx = rt::Dynamic();
        // By name: a speech's sound channel may be a script's own object with kill.
        quonda::common::callByName(playing, "kill", {});
    }
    fire("endSpeak", "closed", rt::Dynamic(closed));
}

}  // namespace world
