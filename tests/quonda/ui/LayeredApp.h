#pragma once

// An application that names the window and transition layers, as the game's application
// base does.

#include <optional>

#include "quonda/app/Application.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui::test {

class LayeredApp : public app::Application {
    RT_CLASS(LayeredApp)
public:
    int32_t getUILayer() { return 2; }
    int32_t getTransitionLayer() { return 3; }
    std::optional<int32_t> uiLayer() override { return getUILayer(); }
    std::optional<int32_t> transitionLayer() override { return getTransitionLayer(); }
};

inline void LayeredApp::reflect(rt::ClassBuilder<LayeredApp>& c) {
    c.name("test.LayeredApp")
        .parent<app::Application>()
        .method("getUILayer", &LayeredApp::getUILayer)
        .method("getTransitionLayer", &LayeredApp::getTransitionLayer);
}

}  // namespace quonda::ui::test
