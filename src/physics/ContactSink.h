#pragma once

namespace physics {

class DetectorResult;

// Where a contact's manifold operations land while a detector fills it: Bullet's manifolds
// of the pair being detected.
class ContactSink {
public:
    virtual ~ContactSink() = default;
    virtual void initManifold(int index) = 0;
    virtual void setResult(int index, const DetectorResult& result) = 0;
    virtual void clearManifolds(int count) = 0;
};

}  // namespace physics
