#pragma once

namespace quonda::sound {

// A display object whose positional sounds carry farther (or less far): the distance unit
// of every positional sound made for it is multiplied by getSoundRange().
class Soundable {
public:
    virtual ~Soundable() = default;
    virtual double getSoundRange() = 0;
};

}  // namespace quonda::sound
