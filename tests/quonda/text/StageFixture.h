#pragma once

// The markup fixture with an application over the fake platform, whose root is a stage.

#include "MarkupFixture.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/app/Application.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "support/HeadlessApp.h"

namespace quonda::text::test {

class StageFixture : public MarkupFixture {
protected:
    void SetUp() override {
        MarkupFixture::SetUp();
        testsupport::HeadlessApp::start(1280, 720);
        app = rt::make<app::Application>(rt::Dynamic());
    }
    void TearDown() override {
        app = nullptr;
        platform::System::shutdown();
        app::Application::setInstance(nullptr);
        MarkupFixture::TearDown();
    }
    display::DisplayObjectContainer* stage() { return app->root.get(); }

    rt::Ref<app::Application> app;
};

}  // namespace quonda::text::test
