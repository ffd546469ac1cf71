// The XML event runner on one generated event: the input's bytes pick the elements (every
// node kind the runner knows, nested, with typed attributes and scripts, some taken from the
// input as text), so the fuzzer explores node orders rather than XML syntax, which the xml
// target covers. Every run must end, by completing or stopping, and never crash.
//
// Scripts may loop for ever by design: the generator gives while loops a counter of their
// own, repeats a small count, lets a procedure run only procedures defined before it, and
// keeps loop words and the counters' names out of the texts it takes from the input (a
// script or a set that named a counter could reset it, and its loop would never end).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "platform/Xml.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace {

using quonda::fuzz::FuzzInput;

// Writes one event document from the input.
class EventGenerator {
public:
    explicit EventGenerator(FuzzInput& in) : in_(in) {}

    std::string document() {
        std::string out = "<e>";
        children(out, 0);
        return out + "</e>";
    }

private:
    static constexpr int kMaxDepth = 5;
    static constexpr int kMaxElements = 40;

    void children(std::string& out, int depth) {
        const uint32_t n = in_.pick(5);
        for (uint32_t i = 0; i < n && elements_ < kMaxElements && !in_.empty(); ++i) element(out, depth);
    }

    // The while loops' counters are named this and a number; no text of the input holds it.
    static constexpr const char* kCounter = "wloop";

    // A text of the input fit for a script or a variable's name: no loop or evaluation words,
    // no loop counter, and escaped for XML.
    std::string inputScript() {
        std::string s(in_.bytes(in_.pick(24)));
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
        // Each word loses its first letter to '_', which starts none of them, so the words
        // left after the sweep are gone for good.
        for (const char* word : {"while", "for", "do", "function", "eval", "->", "Xml", "procedure", "run", kCounter})
            for (size_t at; (at = s.find(word)) != std::string::npos;) s[at] = '_';
        return escape(s);
    }

    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
            }
        }
        return out;
    }

    std::string script() {
        static const char* const table[] = {"log(1)", "x = x + 1", "n = 'abc'", "s = [1, 2, 3]", "m = { a : 1 }",
                                            "x.y",    "null.f()",  "throw 'e'", "log(s[5])",     "x = null"};
        const uint32_t k = in_.pick(12);
        if (k == 10) return inputScript();
        if (k == 11) return "log(" + inputScript() + ")";
        return table[k];
    }

    std::string condition() {
        static const char* const table[] = {"true", "false", "null", "1", "'s'", "x &gt; 2", "x == null"};
        const uint32_t k = in_.pick(8);
        return k == 7 ? inputScript() : table[k];
    }

    // An attribute's text: a small number, a script, or a text of the input.
    std::string value() {
        switch (in_.pick(4)) {
        case 0: return std::to_string(static_cast<int>(in_.pick(4)) - 1);
        case 1: return script();
        case 2: return condition();
        default: return inputScript();
        }
    }

    std::string maybeIf() { return in_.pick(3) == 0 ? " if=\"" + condition() + "\"" : ""; }

    void open(std::string& out, const std::string& name, const std::string& attributes, int depth) {
        out += "<" + name + attributes + maybeIf() + ">";
        children(out, depth + 1);
        out += "</" + name + ">";
    }

    // The input is read in the order the document is written: each piece that reads it is
    // made in a statement of its own, since the operands of one expression may be made in
    // any order, and a kept input must give the same document in every build.
    void element(std::string& out, int depth) {
        ++elements_;
        const bool nest = depth < kMaxDepth;
        switch (in_.pick(16)) {
        case 0: {
            const std::string condition = maybeIf();
            out += "<script" + condition + ">" + script() + "</script>";
            break;
        }
        case 1:
            if (nest) open(out, "section", "", depth);
            break;
        case 2:
            if (nest) open(out, "group", "", depth);
            break;
        case 3:
            if (nest) open(out, "choose", "", depth);
            break;
        case 4:
            if (nest) open(out, "select", " count=\"" + value() + "\"", depth);
            break;
        case 5:
            if (nest) open(out, "repeat", " count=\"" + std::to_string(in_.pick(4)) + "\"", depth);
            break;
        case 6:
            if (nest) {
                const std::string counter = kCounter + std::to_string(loops_++);
                out += "<script>" + counter + " = 0</script>";
                open(out, "while", " cond=\"(" + counter + " = " + counter + " + 1) &lt; 3\"", depth);
            }
            break;
        case 7: {
            const char* const fire = in_.pick(2) ? " fireComplete=\"false\"" : "";
            out += std::string("<stop") + fire + maybeIf() + "/>";
            break;
        }
        case 8: out += "<break" + maybeIf() + "/>"; break;
        case 9:
            if (nest) {
                // Each procedure has an id of its own, and inside its body only procedures
                // with smaller ids run, so no procedure reaches itself.
                const int id = procedures_++;
                const int enclosing = runnable_;
                runnable_ = std::min(runnable_, id);
                open(out, "procedure", " id=\"p" + std::to_string(id) + "\"", depth);
                runnable_ = enclosing;
            }
            break;
        case 10:
            if (const int n = std::min(procedures_, runnable_); n > 0) {
                const std::string procedure = std::to_string(in_.pick(static_cast<uint32_t>(n)));
                out += "<run procedure=\"p" + procedure + "\"" + maybeIf() + "/>";
            }
            break;
        case 11: {
            const std::string id = inputScript();
            out += "<set id=\"" + id + "\" value=\"" + value() + "\"/>";
            break;
        }
        case 12: out += "<super/>"; break;
        case 13: out += "<include file=\"" + inputScript() + "\"/>"; break;
        case 14: {
            static const char* const names[] = {"next", "event", "global", "cond", "child", "xml", "modal", "eval"};
            const char* const name = names[in_.pick(8)];
            const std::string id = value();
            out += std::string("<") + name + " id=\"" + id + "\" value=\"" + value() + "\"/>";
            break;
        }
        default: out += "<script>" + script() + "</script>"; break;
        }
    }

    FuzzInput& in_;
    int elements_ = 0;
    int loops_ = 0;
    int procedures_ = 0;
    int runnable_ = 1 << 30;  // procedures below this id may run here
};

}  // namespace

QUONDA_FUZZ_TARGET(events) {
    quonda::fuzz::setUpEngine();
    FuzzInput in(data, size);
    const std::string text = EventGenerator(in).document();
    // For looking into a kept input: the document it stands for.
    if (std::getenv("QUONDA_FUZZ_SHOW")) std::fprintf(stderr, "%s\n", text.c_str());
    std::vector<rt::Dynamic> pendingLoads;
    const auto assetLoader = quonda::eventscript::EventHandler::loadText;
    quonda::eventscript::EventHandler::loadText = [&pendingLoads](const rt::String&, const rt::Dynamic& callback) {
        pendingLoads.push_back(callback);
    };
    bool ended = false;
    {
        rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
        vars->set("log", rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        auto view = rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/"));
        auto end = rt::makeFunction([&ended](rt::Args) {
            ended = true;
            return rt::Dynamic();
        });
        auto handler = rt::make<quonda::eventscript::EventHandler>(view->elements(), end, vars);
        handler->onStop = end;
        handler->start();
        // Files asked for by include arrive missing, one by one, as the loader would answer.
        while (!pendingLoads.empty()) {
            rt::Dynamic callback = pendingLoads.front();
            pendingLoads.erase(pendingLoads.begin());
            rt::call(callback, {rt::Dynamic()});
        }
    }
    quonda::eventscript::EventHandler::loadText = assetLoader;
    quonda::eventscript::EventHandler::lastGroup = nullptr;
    rt::Collector::collect();
    if (!ended) quonda::fuzz::invariantBroken("events", "the run neither completed nor stopped:\n" + text);
}
