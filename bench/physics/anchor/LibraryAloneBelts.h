#pragma once

// The physics library alone, with the bodies the game's belt scene has (10,000 loose items on
// 100 powered belts of 100 tiles over a floor of 128 x 128 cells), stepped as an area's update
// steps them: the yardstick the engine's own physics layer is read against. The floor is one
// static box, as the area's ground is one static body (a static box per cell costs the library
// six times as much: nine pairs per item in its broad phase). Only this pair's source sees
// the library; benchmark programs use it through this header.

#include <cstdint>
#include <memory>

namespace benchmark {
class State;
}

namespace benchanchor {

class LibraryAloneBelts {
public:
    LibraryAloneBelts();
    ~LibraryAloneBelts();
    LibraryAloneBelts(const LibraryAloneBelts&) = delete;
    LibraryAloneBelts& operator=(const LibraryAloneBelts&) = delete;

    // One update of the area: each item still on a belt carried along it by a teleport (as the
    // belts move items), then two steps of 1/120 s.
    void update();
    // Two steps of 1/120 s, without belt moves.
    void settle();
    int32_t items() const;
    // The manifolds that hold points after the last step.
    int32_t touchingManifolds() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The yardstick's benchmark, which each program that reads a figure against it registers: the
// scene brought to rest as the game's is (20 updates without belts), then timed updates.
void measureLibraryAloneBelts(benchmark::State& state);

}  // namespace benchanchor
