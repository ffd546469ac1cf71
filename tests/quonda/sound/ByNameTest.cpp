/*
 * Looks up the sound classes in the runtime's registry and uses them as scripts do, by text names
 * and dynamic values. The first test compares lists of names with what the class infos offer, so a
 * renamed or unregistered member fails here even if the C++ code still builds. The second test
 * calls through those names and checks how null and omitted arguments are converted. Both go
 * through the same registry lookup, first for the class info and then for the value or object made
 * from it.
 */
#include <sstream>

#include "SoundFixture.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace soundtest {
namespace {

class SoundByNameTest : public SoundFixture {
protected:
    // Names of one class that scripts reach: statics, then instance members.
    static void expectMembers(const std::string& shortName, const std::string& statics, const std::string& members) {
        const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.sound." + shortName);
        // A fatal assertion leaves just this helper. The calling test goes on with its next class,
        // so one run reports every class that is not registered.
        ASSERT_NE(c, nullptr) << shortName;
        // Names are split at white space. The lists are joined from adjacent literals, so each
        // piece but the last has to end in a space, or two names would merge into one. An empty
        // list checks nothing.
        std::istringstream s(statics), m(members);
        // The check goes one way: a listed name must exist, while a name the class has beyond the
        // list passes unnoticed.
        for (std::string name; s >> name;) EXPECT_NE(c->findStatic(name), nullptr) << shortName << "." << name;
        for (std::string name; m >> name;) EXPECT_NE(c->findMember(name), nullptr) << shortName << "." << name;
    }
};

TEST_F(SoundByNameTest, EveryClassOffersItsNamesToScripts) {
    expectMembers("SoundManager",
                  "SFX_VOL BGM_VOL VOICE_VOL MAIN_VOL bgmc cur_bgm bgm_vol settings lingering_bgmc sound_cooldown "
                  "bgm_peak uncompressSound loadSound loadMusic __updateBGMVol __updateSFXVol __updateVoiceVol "
                  "__updateMuted init playBGM setLingeringBGM toLingeringBGM stopLingeringBGM _stopBGM stopBGM "
                  "setVolume fadeBGM getSFXVolume getVoiceVolume _playMusic _playSound playSFX playVoice getSFXVol "
                  "__setSFXVol getVoiceVol __setVoiceVol getBGMVol isChannelPlaying __updateBGM __setBGMVol "
                  "setBGMPeak isMuted __setMuted toggleMute",
                  "");
    expectMembers("FinishBGMHandler", "", "bgmc onComplete leadTime isStopped handle_frame");
    expectMembers("LoopSfxHandler", "", "channel vol volume state isStopped handle_frame");
    expectMembers("Sound",
                  "sound sound_volume nextId play playLoc load get _get exists reset fromXML loadVolume setVolume "
                  "getVolume",
                  "id count last");
    expectMembers("LocationSound", "",
                  "object center sound loops played channel scale volume peak dx getId init start destroy kill "
                  "isStopped stop enter_frame getVol");
    expectMembers("FadeMusic", "instance set setTrack get isTrack getBGM clear",
                  "music to frames maxFrames loops stop finish handle_frame updateTrack");
    expectMembers("Music", "music current get load _get _load reset update exists fromSound getCurrentId",
                  "xml vars id tracks map onStart selectTrack __lastAr __preloaded updateVars getStartTrack getTrack "
                  "getById playNextTrack fadeOut _update isPlaying __preload");
    expectMembers("FadeOutHandler", "", "channels frames total handle_frame");
    expectMembers("Track", "fromXML",
                  "id paths music lastId cond bounds fade count lead ids queue play getArray getNextId "
                  "__preloadComplete __preload playOnce isTrue enabled");
    const rt::ClassInfo* manager = rt::ClassRegistry::find("com.brellwick.quonda.sound.SoundManager");
    // These names are expected to stay out of reach of scripts, so the lookup has to return null
    // for them.
    for (const char* constant : {"FULL_VOLUME", "EXT", "COOLDOWN"}) EXPECT_EQ(manager->findStatic(constant), nullptr);
}

TEST_F(SoundByNameTest, ScriptsCallWithDefaultsAndMakeObjectsByName) {
    initDefaults();
    const rt::Dynamic manager = rt::ClassRegistry::find("com.brellwick.quonda.sound.SoundManager")->classValue();
    EXPECT_NEAR(rt::toNumber(rt::callMethod(manager, "getSFXVolume", {})), 0, 1e-12);
    // A null volume is taken as 0 and not refused.
    rt::callMethod(manager, "__setSFXVol", std::vector<rt::Dynamic>{rt::Dynamic()});
    EXPECT_EQ(SoundManager::SFX_VOL, 0.0);
    std::vector<rt::Dynamic> got;
    const rt::Dynamic sound = rt::ClassRegistry::find("com.brellwick.quonda.sound.Sound")->classValue();
    // The two nulls stand for arguments a script leaves out. The last one is a callback that adds
    // what it receives to got.
    const rt::Dynamic args[] = {rt::Dynamic("nothing"), rt::Dynamic(), rt::Dynamic(), into(got)};
    rt::callMethod(sound, "play", rt::Args(args, 4));
    // The callback has run exactly once by the time the call returns, with no loading step in
    // between.
    EXPECT_EQ(got.size(), 1u);
    const rt::Dynamic made = rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.sound.Sound"),
                                                std::vector<rt::Dynamic>{rt::Dynamic("data/a")});
    // Made from an id alone, the object must fill in the count itself, as 1.
    EXPECT_EQ(rt::toInt(rt::readMember(made, "count", true)), 1);
    EXPECT_EQ(rt::toText(rt::readMember(made, "id", true)).str(), "data/a");
}

}  // namespace
}  // namespace soundtest
