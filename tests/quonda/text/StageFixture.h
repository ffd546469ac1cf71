#pragma once

// The markup fixture with an application over the fake platform, whose root is a stage.

#include "MarkupFixture.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/app/Application.h"
#include "quonda/display/DisplayObjectContainer.h"

namespace quonda::text::test {

class StageFixture : public MarkupFixture {
protected:
    void SetUp() override {
        MarkupFixture::SetUp();
        platform::System::shutdown();
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        Application::setInstance(nullptr);
        app = rt::make<Application>(rt::Dynamic());
    }
    void TearDown() override {
        app = nullptr;
        platform::System::shutdown();
        Application::setInstance(nullptr);
        MarkupFixture::TearDown();
    }
    display::DisplayObjectContainer* stage() { return app->root.get(); }

    rt::Ref<Application> app;
};

}  // namespace quonda::text::test
