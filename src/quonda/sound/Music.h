#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "script/Expr.h"

namespace rt {
class ArrayObj;
class StringMap;
struct EmptyInit;
}  // namespace rt

namespace quonda::eventscript {
class IXml;
}

namespace quonda::sound {

class Track;

// A music definition read from a "music" element: tracks, and the choice of the track to
// play when the music starts, each time a track ends and when asked again, by its
// "selectTrack" script or by the tracks' conditions. Its scripts and its tracks' conditions
// run with its own variable map, which holds "this".
class Music : public rt::RefObj {
    RT_CLASS(Music)
public:
    rt::Ref<eventscript::IXml> xml;
    rt::Ref<rt::StringMap> vars;
    rt::String id;
    rt::Ref<rt::ArrayObj> tracks;
    rt::Ref<rt::StringMap> map;
    script::ExprPtr onStart;
    script::ExprPtr selectTrack;
    // The path list its track last gave the music player.
    rt::Dynamic lastAr;
    bool preloaded = false;

    // Reads the element; a "selectTrack" or "onStart" text that does not parse is raised.
    explicit Music(rt::Ref<eventscript::IXml> xml);
    // An empty definition (what fromSound fills in).
    explicit Music(rt::EmptyInit);

    // Id -> Music; null until the first definition.
    static rt::Dynamic& music;
    // The music now playing or last started, or null.
    static rt::Dynamic& current;

    // The definition; else a new one made from the sound definition of that id; else null,
    // reporting a non-empty id.
    static rt::Ref<Music> get(const rt::Dynamic& id);
    // The same lookup without the report (a caller that has its own fallback).
    static rt::Ref<Music> find(const rt::Dynamic& id);
    static bool exists(const rt::Dynamic& id);
    static void reset();
    // Reads and registers the element's definition.
    static void load(const rt::Ref<eventscript::IXml>& xml);
    // Registers; a repeated id is reported unless the element extends that same id.
    static void _load(const rt::Ref<Music>& m);
    static rt::Ref<Music> fromSound(const rt::Dynamic& id);
    static void update();
    static rt::Dynamic getCurrentId();
    static Music* currentMusic();

    void updateVars();
    rt::Ref<Track> getStartTrack();
    rt::Ref<Track> getTrack();
    rt::Ref<Track> getById(const rt::Dynamic& id);
    void playNextTrack();
    void fadeOut(double seconds);
    void _update();
    bool isPlaying();
    void preload();

    rt::Dynamic get_onStart() const;
    void set_onStart(const rt::Dynamic& tree);
    rt::Dynamic get_selectTrack() const;
    void set_selectTrack(const rt::Dynamic& tree);

    // Two ids are the same when both are null or both are equal texts.
    static bool sameId(const rt::Dynamic& a, const rt::Dynamic& b);

    // One of its tracks gave the music player this path list.
    void trackStarted(const rt::String& trackId, const rt::Ref<rt::ArrayObj>& paths);

private:
    void addTrack(const rt::Ref<Track>& track);
    // The id of the track whose path list is still the current music, or null.
    rt::Dynamic playingTrack() const;

    // The track this music last started and the path list it gave; only strings, so no
    // cycle runs through them.
    rt::Dynamic startedTrack_;
    rt::Dynamic startedPaths_;
};

}  // namespace quonda::sound
