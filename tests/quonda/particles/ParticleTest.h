#pragma once

// Particle definitions read from XML texts, with the classes that their scripts reach
// registered, trace lines captured and the registry empty at the start of each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/tile/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::particles::testing {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        quonda::common::registerClasses();
        quonda::registerClasses();
        quonda::renderer::registerClasses();
        quonda::renderer::shader::registerClasses();
        quonda::display::registerClasses();
        quonda::tile::registerClasses();
        registerClasses();
        common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        ParticleInfo::reset();
    }
    void TearDown() override {
        ParticleInfo::reset();
        common::TraceOutput::set(rt::Dynamic());
        rt::Collector::collect();
    }

    // The view of the first element of an XML text, in a data file of data/core.
    static rt::Ref<eventscript::IXml> view(const std::string& text) {
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        return rt::make<eventscript::XmlPath>(root, rt::String("data/core/"));
    }
    static rt::Ref<ParticleInfo> definition(const std::string& text) {
        return rt::make<ParticleInfo>(rt::String("p"), view(text));
    }

    // Trace lines that begin with the text.
    int tracesStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& t : traces)
            if (t.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // A tile sheet as the particles read it by name: a grid of w x h-pixel tiles,
    // `columns` per row, over `rows` rows, and optionally a frame table.
    static rt::Dynamic sheet(int32_t columns, int32_t rows, int32_t w = 16, int32_t h = 16, rt::Dynamic frames = {}) {
        auto rects = rt::make<rt::ArrayObj>();
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                rects->items.emplace_back(rt::make<display::Rectangle2D>(c * w, r * h, w, h));
        return rt::Dynamic(rt::make<rt::AnonObj>(
            std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"tileWidth", rt::Dynamic(w)},
                                                                            {"tileHeight", rt::Dynamic(h)},
                                                                            {"tiles_width", rt::Dynamic(columns)},
                                                                            {"rects", rt::Dynamic(rects)},
                                                                            {"frames", frames}}));
    }
    static rt::Dynamic record(std::initializer_list<std::pair<std::string_view, rt::Dynamic>> fields) {
        return rt::Dynamic(rt::make<rt::AnonObj>(fields));
    }
    // A tile animation as the particles read it: frames of (column, row, offsetX, offsetY)
    // and their lengths, summed as the animation keeps them.
    struct Frame {
        int32_t x, y;
        double offsetX, offsetY, length;
    };
    static rt::Dynamic animation(std::vector<Frame> frames, double deltaFrame) {
        auto list = rt::make<rt::ArrayObj>();
        auto cdf = rt::make<rt::ArrayObj>();
        double sum = 0;
        for (const Frame& f : frames) {
            list->items.push_back(record({{"x", rt::Dynamic(f.x)},
                                          {"y", rt::Dynamic(f.y)},
                                          {"visible", rt::Dynamic(true)},
                                          {"offsetX", rt::Dynamic(f.offsetX)},
                                          {"offsetY", rt::Dynamic(f.offsetY)}}));
            sum += f.length;
            cdf->items.emplace_back(sum);
        }
        return record(
            {{"frames", rt::Dynamic(list)}, {"cdf", rt::Dynamic(cdf)}, {"deltaFrame", rt::Dynamic(deltaFrame)}});
    }

    std::vector<std::string> traces;
};

}  // namespace quonda::particles::testing
