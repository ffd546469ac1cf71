#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "script/ParseCommand.h"
#include "script/Parser.h"
#include "script/Printer.h"

namespace {

// About 1 MB of script in the shape of the game's data scripts: functions, loops, objects,
// calls, strings, comments and a conditional section.
const std::string& generatedScript() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; s.size() < (1u << 20); ++i) {
            std::string n = std::to_string(i);
            s += "// block " + n + "\n";
            s += "function spawn" + n + "(area, x, y) {\n";
            s += "    var item = { id: \"ore_" + n + "\", count: " + n + " % 7 + 1, weight: 0.25 * " + n + " };\n";
            s += "    for (k in 0...item.count) area.addItem(item.id, x + k * 2, y - 1);\n";
            s += "    if (area.flags[\"night\"] && x > 0x10) { trace('dark ' + x); } else area.light += 1;\n";
            s += "    #if debug\n    trace(item);\n    #end\n";
            s += "    var list = [for (j in 0...4) j * j + " + n + "];\n";
            s += "    return item.weight > 1.5 ? list.length : -list[0]; /* done */\n";
            s += "}\n";
        }
        return s;
    }();
    return text;
}

// About 4 MB of function definitions, one a line, and a call of one of them: the file that
// quonda-tool's parse and run are timed on against the reference compiler; and the same
// functions written for the reference interpreter.
struct Definitions {
    std::string script;
    std::string twin;
};

const Definitions& definitions() {
    static const Definitions d = [] {
        Definitions out;
        for (int i = 0; out.script.size() < (4u << 20); ++i) {
            std::string n = std::to_string(i);
            out.script +=
                "function f" + n + "(a, b) { var c = a + b * " + n + "; if (c > 10) { return c - 1; } return c; }\n";
            out.twin +=
                "function f" + n + "(a, b) local c = a + b * " + n + "; if c > 10 then return c - 1 end return c end\n";
        }
        out.script += "trace(f7(1, 2));\n";
        out.twin += "print(f7(1, 2))\n";
        return out;
    }();
    return d;
}

const std::string& definitionsScript() {
    return definitions().script;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// The whole of quonda-tool parse on the definitions: the file read, parsed and printed a
// top-level expression at a time.
void BM_ParseCommandDefinitions4MB(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench-definitions-" + std::to_string(getpid()) + ".script");
    if (!writeFile(path.string(), definitionsScript())) {
        state.SkipWithError("cannot write the definitions file");
        return;
    }
    std::ostream nowhere(nullptr);  // the text is made whole; writing it is no part of the parse
    std::ostringstream err;
    for (auto _ : state) benchmark::DoNotOptimize(script::parseCommand({path.string()}, nowhere, err));
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * definitionsScript().size()));
}
BENCHMARK(BM_ParseCommandDefinitions4MB)->Unit(benchmark::kMillisecond);

std::string flatExpression(int terms, const char* op) {
    std::string s = "t0";
    for (int i = 1; i < terms; ++i) s += std::string(" ") + op + " t" + std::to_string(i);
    return s;
}

// Lexes the whole text to its end, token by token, as the parser asks for them.
void lexBench(benchmark::State& state, const std::string& text) {
    script::Parser p;
    for (auto _ : state) {
        p.initParser("bench");
        p.input = text;
        p.input_at = 0;
        size_t n = 0;
        while (!p.token().is(script::TokenKind::TEof)) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LexScript1MB(benchmark::State& state) {
    lexBench(state, generatedScript());
}
BENCHMARK(BM_LexScript1MB)->Unit(benchmark::kMillisecond);

// Block comments packed into one operator run ("/**//**/..."): read once each, at the speed of
// plain code.
void BM_LexPackedComments1MB(benchmark::State& state) {
    std::string text;
    while (text.size() < (1u << 20)) text += "/**/";
    lexBench(state, text + "x;");
}
BENCHMARK(BM_LexPackedComments1MB)->Unit(benchmark::kMillisecond);

// Parsing only: the previous tree is freed outside the timed part.
void BM_ParseScript1MB(benchmark::State& state) {
    const std::string& text = generatedScript();
    script::Parser p;
    script::ExprPtr tree;
    for (auto _ : state) {
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
        p.line = 1;
        tree = p.parseString(text, "bench");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseScript1MB)->Unit(benchmark::kMillisecond);

// Parsing and freeing the tree, as a script's whole life in the parser's hands.
void BM_ParseAndFreeScript1MB(benchmark::State& state) {
    const std::string& text = generatedScript();
    script::Parser p;
    for (auto _ : state) {
        p.line = 1;
        benchmark::DoNotOptimize(p.parseString(text, "bench"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndFreeScript1MB)->Unit(benchmark::kMillisecond);

// The definitions parsed into one tree, printed and freed.
void BM_ParsePrintFreeDefinitions4MB(benchmark::State& state) {
    const std::string& text = definitionsScript();
    script::Parser p;
    for (auto _ : state) {
        p.line = 1;
        script::ExprPtr tree = p.parseString(text, "bench");
        benchmark::DoNotOptimize(script::Printer::toString(tree));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParsePrintFreeDefinitions4MB)->Unit(benchmark::kMillisecond);

void BM_PrintScript1MB(benchmark::State& state) {
    script::ExprPtr tree = script::Parser().parseString(generatedScript());
    for (auto _ : state) benchmark::DoNotOptimize(script::Printer::toString(tree));
}
BENCHMARK(BM_PrintScript1MB)->Unit(benchmark::kMillisecond);

// A flat chain: every operator rotates through the whole left spine in the naive scheme.
void BM_FlatExpression(benchmark::State& state, const char* op) {
    std::string text = flatExpression(static_cast<int>(state.range(0)), op);
    script::Parser p;
    for (auto _ : state) benchmark::DoNotOptimize(p.parseString(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_FlatExpression, plus, "+")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatExpression, assign, "=")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatExpression, mixed, "* -")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// `bench_script --write-definitions FILE` writes the definitions to FILE and their twin for the
// reference interpreter to FILE.lua, for whole-process comparisons of quonda-tool parse and
// run with the reference compiler and interpreter; otherwise the benchmarks run.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-definitions") == 0) {
        const std::string path = argv[2];
        return writeFile(path, definitions().script) && writeFile(path + ".lua", definitions().twin) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
