// The yardstick of BM_PathfindOpenArea and BM_PathfindAmongObjects: a plain A* over a
// 128 x 128 grid of free and blocked cells, four neighbours, the same start, goal and
// estimate, without and with the cells of the same 100 boxes blocked. It asks no ground, no
// walker rule and no physics world, so it reads off what the search itself costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

namespace {

constexpr int32_t kSide = 128;

// A binary heap of (estimate, cell, depth) with the game's order of ties: an entry rises
// past its parent only when strictly better, and on the way down the right child is taken
// only when strictly better than the left, so the search takes the tiles the game's takes.
class PlainHeap {
public:
    bool empty() const { return items_.empty(); }
    struct Entry {
        double f;
        int32_t cell;
        int32_t depth;
    };
    void push(const Entry& e) {
        size_t i = items_.size();
        items_.push_back({});
        while (i > 0 && e.f < items_[(i - 1) / 2].f) {
            items_[i] = items_[(i - 1) / 2];
            i = (i - 1) / 2;
        }
        items_[i] = e;
    }
    Entry pop() {
        const Entry top = items_[0];
        const Entry x = items_.back();
        items_.pop_back();
        size_t i = 0, c = 1;
        while (c < items_.size()) {
            if (c + 1 < items_.size() && items_[c + 1].f < items_[c].f) ++c;
            if (!(items_[c].f < x.f)) break;
            items_[i] = items_[c];
            i = c;
            c = 2 * c + 1;
        }
        if (!items_.empty()) items_[i] = x;
        return top;
    }

private:
    std::vector<Entry> items_;
};

// The number of steps from (sx, sy) to (tx, ty), or -1 when there is no way. As in the
// game's search, every step into a free tile is pushed, and a tile closes when it is first
// taken.
int32_t plainSearch(const std::vector<uint8_t>& blocked, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    std::vector<uint8_t> closed(size_t(kSide * kSide), 0);
    PlainHeap open;
    auto estimate = [&](int32_t cell, int32_t d) {
        return double(std::abs(cell % kSide - tx) + d + std::abs(cell / kSide - ty));
    };
    const int32_t start = sx + kSide * sy, goal = tx + kSide * ty;
    open.push({estimate(start, 0), start, 0});
    while (!open.empty()) {
        const PlainHeap::Entry e = open.pop();
        const int32_t c = e.cell;
        if (closed[size_t(c)]) continue;
        closed[size_t(c)] = 1;
        if (c == goal) return e.depth;
        const int32_t x = c % kSide, y = c / kSide;
        const int32_t next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= kSide || n[1] >= kSide) continue;
            const int32_t m = n[0] + kSide * n[1];
            if (blocked[size_t(m)]) continue;
            open.push({estimate(m, e.depth + 1), m, e.depth + 1});
        }
    }
    return -1;
}

void BM_PlainPathOpenGrid(benchmark::State& state) {
    const std::vector<uint8_t> blocked(size_t(kSide * kSide), 0);
    for (auto _ : state) benchmark::DoNotOptimize(plainSearch(blocked, 4, 4, 64, 64));
    state.counters["steps"] = plainSearch(blocked, 4, 4, 64, 64);
}
BENCHMARK(BM_PlainPathOpenGrid)->Unit(benchmark::kMillisecond);

// 100 blocked cells drawn as BM_PathfindAmongObjects draws the cells of its boxes.
void BM_PlainPathAmongObjects(benchmark::State& state) {
    std::vector<uint8_t> blocked(size_t(kSide * kSide), 0);
    std::mt19937 random(7);
    for (int i = 0; i < 100; ++i) {
        const int32_t y = 8 + int32_t(random() % 100), x = 8 + int32_t(random() % 100);
        blocked[size_t(x + kSide * y)] = 1;
    }
    for (auto _ : state) benchmark::DoNotOptimize(plainSearch(blocked, 4, 4, 64, 64));
    state.counters["steps"] = plainSearch(blocked, 4, 4, 64, 64);
}
BENCHMARK(BM_PlainPathAmongObjects)->Unit(benchmark::kMillisecond);

}  // namespace
