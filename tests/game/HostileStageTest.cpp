// The engine's display classes on the stage of a running game, with each reference field a
// script can write emptied or filled with the wrong kind of value in turn (and, one level
// down, each field of what those fields hold): shown, framed, resized, taken off and
// collected, then their methods called with nulls. Script errors are fine answers; a crash,
// a sanitizer report or a native exception is a fault, and an object that a collection after
// its life does not take back is a leak.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "GameRootFixture.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/RefObj.h"
#include "support/HostileSweep.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_STAGE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_STAGE_SANITIZED 1
#endif
#endif
#ifdef HOSTILE_STAGE_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace hostilestage {
namespace {

using testsupport::HostileSweep;

#ifdef HOSTILE_STAGE_SANITIZED
void printStep() {
    if (!HostileSweep::currentStep().empty())
        std::fprintf(stderr, "hostile stage step: %s\n", HostileSweep::currentStep().c_str());
}
#endif

class HostileStageTest : public gameroottest::GameRootTest {
protected:
    static void SetUpTestSuite() {
#ifdef HOSTILE_STAGE_SANITIZED
        __sanitizer_set_death_callback(printStep);
#endif
    }

    // One life of a fresh instance after `spoil` wrote into it; false when none was made.
    static bool life(HostileSweep& sweep, const rt::ClassInfo* c,
                     const std::function<void(const rt::Dynamic&)>& spoil) {
        rt::Dynamic o = sweep.make(c);
        if (o.isNull()) return false;
        spoil(o);
        sweep.drive(o);
        return true;
    }
};

TEST_F(HostileStageTest, DisplayClassesWithHostileReferenceFieldsLiveThroughTheStage) {
    HostileSweep sweep(*root, [](const std::string& what) { ADD_FAILURE() << what; });
    const HostileSweep::Value& null = HostileSweep::values()[0];
    int made = 0;
    for (const rt::ClassInfo* c : sweep.classes()) {
        sweep.context = c->fullName();
        const auto shown = sweep.stageSnapshot();
        std::vector<const rt::MemberInfo*> fields;
        {
            const rt::Dynamic probe = sweep.make(c);
            if (probe.isNull()) {
                if (std::getenv("HOSTILE_TRACE")) std::fprintf(stderr, "not made: %s\n", c->fullName().c_str());
                continue;
            }
            fields = HostileSweep::writableReferenceFields(probe);
        }
        ++made;
        // Each field emptied in turn, three times: what the first round made once for all
        // (caches, shared drawables) is there before the others, and the stage's own frames
        // move the count a little either way; a life that leaks grows it by at least one
        // object in every round.
        int64_t after[3] = {0, 0, 0};
        for (int64_t& count : after) {
            for (const rt::MemberInfo* f : fields) {
                sweep.context = c->fullName() + "." + f->name + " = null";
                life(sweep, c, [&](const rt::Dynamic& o) { sweep.write(o, f, null); });
            }
            rt::Collector::collect();
            count = rt::RefObj::liveCount();
        }
        const int64_t lives = static_cast<int64_t>(fields.size());
        EXPECT_FALSE(lives > 0 && after[1] - after[0] >= lives && after[2] - after[1] >= lives)
            << c->fullName() << ": lives with emptied fields left objects behind (" << after[0] << ", " << after[1]
            << ", " << after[2] << ")";
        // A value of the wrong kind in each field.
        for (const rt::MemberInfo* f : fields) {
            sweep.context = c->fullName() + "." + f->name + " = an array";
            life(sweep, c, [&](const rt::Dynamic& o) { sweep.write(o, f, HostileSweep::values()[1]); });
        }
        // One level down: what the fields hold (a drawable, a text's mutable, a handler)
        // loses its own references.
        for (const rt::MemberInfo* f : fields) {
            // Only what each instance has of its own: the region or the application that
            // every instance names is the fixture's, not the swept object's.
            rt::Dynamic held, other;
            {
                const rt::Dynamic probe = sweep.make(c), second = sweep.make(c);
                held = probe.isNull() ? rt::Dynamic() : rt::readMember(probe, f->name, false);
                other = second.isNull() ? rt::Dynamic() : rt::readMember(second, f->name, false);
            }
            if (held.isObject() && held.asObject() == other.asObject()) continue;
            for (const rt::MemberInfo* g : HostileSweep::writableReferenceFields(held)) {
                sweep.context = c->fullName() + "." + f->name + "." + g->name + " = null";
                life(sweep, c, [&](const rt::Dynamic& o) {
                    const rt::Dynamic inner = rt::readMember(o, f->name, false);
                    sweep.write(inner, g, null);
                });
            }
        }
        // Then the methods, with nulls, on the stage: what they register or show is the
        // script's own, and is taken off the stage after the class.
        for (const rt::MemberInfo* f : fields) {
            sweep.context = c->fullName() + "." + f->name + " = null, methods";
            rt::Dynamic o = sweep.make(c);
            if (o.isNull()) continue;
            sweep.write(o, f, null);
            for (auto a : {HostileSweep::Action::Show, HostileSweep::Action::CallMethods, HostileSweep::Action::Frames,
                           HostileSweep::Action::Resize, HostileSweep::Action::Hide})
                sweep.act(o, a);
        }
        sweep.context = c->fullName();
        sweep.restoreStage(shown);
        rt::Collector::collect();
    }
    if (!std::getenv("HOSTILE_ONLY")) {
        EXPECT_GE(made, 40);
    }
}

}  // namespace
}  // namespace hostilestage
