#pragma once

#include <cstddef>
#include <vector>

#include "physics/Shape.h"

namespace physics {

// A body's shapes in Bullet's child order. Nearly every body has one shape, kept inside the
// list itself, so a step that goes from a body to its shape reads no separate block of memory;
// further shapes follow in a vector.
class BodyShapes {
public:
    size_t size() const { return first_ ? rest_.size() + 1 : 0; }
    bool empty() const { return !first_; }
    const rt::Ref<Shape>& operator[](size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
    // Where the first shape's reference lies, for a caller that asks the memory for it ahead.
    const void* data() const { return &first_; }
    void push_back(rt::Ref<Shape> shape);
    // Takes the shape at i out; the last one moves into its place, as Bullet moves children.
    void removeAt(size_t i);

    class Iterator {
    public:
        Iterator(const BodyShapes& list, size_t i) : list_(&list), i_(i) {}
        const rt::Ref<Shape>& operator*() const { return (*list_)[i_]; }
        Iterator& operator++() { return ++i_, *this; }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

    private:
        const BodyShapes* list_;
        size_t i_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    rt::Ref<Shape> first_;
    std::vector<rt::Ref<Shape>> rest_;
};

}  // namespace physics
