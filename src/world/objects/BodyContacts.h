#pragma once

#include <functional>

namespace physics {
class RigidBody;
}

namespace world {

// What world objects and loose items read of a body's touching contacts: their normals and
// the resting rule built on them. Walks the body's own contact list, so asking for every
// body of an area costs the contacts once.
class BodyContacts {
public:
    using Visit = std::function<bool(double x, double y, double z)>;
    // Each touching manifold normal of the body's touching contacts, pointing from the body
    // toward what it touches, in the kit's list order, until visit answers true (the answer).
    static bool anyNormal(const physics::RigidBody& body, const Visit& visit);
    // Whether a touching normal faces the direction v: n . v > cosine x |n| x |v|.
    static bool faces(const physics::RigidBody& body, double vx, double vy, double vz, double cosine);
    // Whether the body rests under gravity of that sign: a normal along gravity, or two
    // opposite sideways normals that wedge it. seen, when given, watches each normal tried.
    static bool restsOn(const physics::RigidBody& body, double gravity,
                        const std::function<void(double x, double y, double z)>& seen = nullptr);

    // The touching normals of a body taken once, for several of the tests above while the
    // contacts stay as they are. A body with more than kMax of them keeps none: `whole` is
    // then false and the tests walk the body itself.
    struct Normals {
        static constexpr int kMax = 8;
        int count = 0;
        bool whole = false;
        double n[kMax][3];
    };
    static void gather(const physics::RigidBody& body, Normals& out);
    // restsOn and faces over gathered normals (which must be whole).
    static bool restsOn(const Normals& normals, double gravity);
    static bool faces(const Normals& normals, double vx, double vy, double vz, double cosine);
};

}  // namespace world
