// The interpreter on ten programs: recursive calls, a loop of integer and float arithmetic,
// member updates on a native object and on an object the script made, calls of a method of
// an object the script made, closure creation (capturing two of ten locals, and all ten),
// and for-in loops over a range, over an array and over an iterator object the script made. `bench_script_interp --program
// NAME` runs one program once and exits, for whole-process comparisons with the same program
// written for another interpreter (lua/ holds them); `--program NAME --game-hook` runs it
// with the read hook the game installs at start-up, as mod scripts run in the game, and
// `--program NAME --plain-hook` with the same hook handed over as a plain function, whose
// effect the interpreter cannot know (as a hook a script wrote): the general path. The
// GameHook benchmarks run four of the programs under the game's hook, beside the same
// programs under the default hook.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quonda/adv/AdvApp.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/Parser.h"
#include "script/ScriptBudget.h"

namespace benchinterp {

// The native object of the member-update program.
class BenchPoint : public rt::RefObj {
    RT_CLASS(BenchPoint)
public:
    double x = 0;
    double y = 0;
};

void BenchPoint::reflect(rt::ClassBuilder<BenchPoint>& c) {
    c.name("bench.BenchPoint").field("x", &BenchPoint::x).field("y", &BenchPoint::y);
}

namespace {

struct Program {
    const char* name;
    const char* text;
};

const Program kPrograms[] = {
    {"fib", "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(30);"},
    {"loop",
     "var i = 0; var sum = 0; var f = 0.5; "
     "while (i < 10000000) { sum = (sum + i * 3) % 1000003; f = f * 1.0000001 + 0.25; i++; } sum + f;"},
    {"member", "var i = 0; while (i < 10000000) { p.x += 1; i++; } p.x;"},
    {"closures",
     "var made = 0; var i = 0; "
     "while (i < 100000) { var a = i; var b = 1; var c = 2; var d = 3; var e = 4; var g = 5; var h = 6; "
     "var j = 7; var k = 8; var l = 9; var fn = function() { return a + l; }; made += fn(); i++; } made;"},
    // What a modder's script meets: the fields of an object it made itself.
    {"field", "var o = {x: 0, y: 0}; var i = 0; while (i < 10000000) { o.x = o.x + 1; i++; } o.x;"},
    // A method of an object the script made: a function held in one of its fields.
    {"method",
     "var o = {n: 0, add: function(k) { return k + 1; }}; var i = 0; var s = 0; "
     "while (i < 3000000) { s = o.add(s); i++; } s;"},
    {"closures_all",
     "var made = 0; var i = 0; "
     "while (i < 100000) { var a = i; var b = 1; var c = 2; var d = 3; var e = 4; var g = 5; var h = 6; "
     "var j = 7; var k = 8; var l = 9; "
     "var fn = function() { return a + b + c + d + e + g + h + j + k + l; }; made += fn(); i++; } made;"},
    {"range", "var sum = 0; for (i in 0...10000000) sum = (sum + i * 3) % 1000003; sum;"},
    {"array",
     "var a = []; for (i in 0...1000) a.push(i); var sum = 0; var r = 0; "
     "while (r < 3000) { for (x in a) sum = (sum + x * 3) % 1000003; r++; } sum;"},
    // The iterator protocol as a script meets it: an object of its own with hasNext and next.
    {"iterator",
     "var it = {n: 0}; it.hasNext = function() { return it.n < 1000000; }; "
     "it.next = function() { it.n += 1; return it.n; }; var sum = 0; "
     "for (x in it) sum = (sum + x * 3) % 1000003; sum;"},
};

const Program* findProgram(const char* name) {
    for (const Program& p : kPrograms)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

rt::Dynamic runProgram(const Program& program) {
    auto interp = rt::make<script::Interp>();
    interp->variables->set(rt::String("p"), rt::Dynamic(rt::make<BenchPoint>()));
    script::Parser parser;
    rt::Dynamic result = interp->execute(parser.parseString(program.text, program.name));
    interp->variables = rt::make<rt::StringMap>();
    return result;
}

void bmProgram(benchmark::State& state, const Program* program) {
    rt::registerClass<BenchPoint>();
    for (auto _ : state) benchmark::DoNotOptimize(runProgram(*program));
    rt::Collector::collect();
}

void bmProgramUnderGameHook(benchmark::State& state, const Program* program) {
    quonda::adv::AdvApp::installAccessVar();
    bmProgram(state, program);
    script::Interp::setAccessVar(rt::Dynamic());
}

BENCHMARK_CAPTURE(bmProgram, Fib30, &kPrograms[0])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, WhileArithmetic1e7, &kPrograms[1])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, NativeMemberAdd1e7, &kPrograms[2])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, Closures1e5With10Locals, &kPrograms[3])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, ScriptObjectFieldAdd1e7, &kPrograms[4])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, ScriptObjectMethodCall3e6, &kPrograms[5])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, Closures1e5CapturingAll10Locals, &kPrograms[6])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, ForInRange1e7, &kPrograms[7])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, ForInArray3e6, &kPrograms[8])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgram, ForInScriptIterator1e6, &kPrograms[9])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgramUnderGameHook, GameHookFib30, &kPrograms[0])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(bmProgramUnderGameHook, GameHookWhileArithmetic1e7, &kPrograms[1])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(bmProgramUnderGameHook, GameHookScriptObjectFieldAdd1e7, &kPrograms[4])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(bmProgramUnderGameHook, GameHookClosures1e5With10Locals, &kPrograms[3])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace benchinterp

int main(int argc, char** argv) {
    // Measured, not bounded: a slow run (under a profiler) must not end at the time budget
    // of script runs.
    script::ScriptBudget::setLimits(86400, 86400);
    const bool gameHook = argc == 4 && std::strcmp(argv[3], "--game-hook") == 0;
    const bool plainHook = argc == 4 && std::strcmp(argv[3], "--plain-hook") == 0;
    if ((argc == 3 || gameHook || plainHook) && std::strcmp(argv[1], "--program") == 0) {
        const benchinterp::Program* p = benchinterp::findProgram(argv[2]);
        if (!p) return 2;
        rt::registerClass<benchinterp::BenchPoint>();
        if (gameHook) quonda::adv::AdvApp::installAccessVar();
        if (plainHook)
            script::Interp::setAccessVar(
                rt::makeFunction([](rt::Args a) { return quonda::adv::AdvApp::accessVar(rt::argOr(a, 0)); }, 1));
        std::printf("%s\n", rt::toText(benchinterp::runProgram(*p)).c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
