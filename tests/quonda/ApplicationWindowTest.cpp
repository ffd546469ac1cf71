/*
 * Checks how Application converts points between the root's clip space and the stage's pixels, and
 * how its static window functions act on the platform window. The conversions work from the window
 * size as soon as the application is made, without a frame. A size set through the static
 * functions shows in their getters at once, but the application's own _width follows on the next
 * frame.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/Window.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/renderer/Point2D.h"

namespace quonda {

using app::Application;

namespace {

class ApplicationWindowTest : public AppFixture {};

TEST_F(ApplicationWindowTest, RootAndStageCoordinatesConvertBothWays) {
    makeApp();
    struct Case {
        double rootX, rootY, stageX, stageY;
    };
    // The stage x is (rootX + 1) / 2 * 1280 and y is (1 - rootY) / 2 * 720, so 0.25, -0.5 gives
    // 800, 540.
    const Case cases[] = {
        {0, 0, 640, 360}, {-1, 1, 0, 0}, {1, -1, 1280, 720}, {-1, -1, 0, 720}, {0.25, -0.5, 800, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rootX << "," << c.rootY);
        auto rootPoint = rt::make<renderer::Point2D>(c.rootX, c.rootY);
        auto stage = app->rootToStage(rootPoint.get());
        EXPECT_DOUBLE_EQ(stage->x, c.stageX);
        EXPECT_DOUBLE_EQ(stage->y, c.stageY);
        auto back = app->stageToRoot(stage.get());
        EXPECT_NEAR(back->x, c.rootX, 1e-12);
        EXPECT_NEAR(back->y, c.rootY, 1e-12);
    }
}

TEST_F(ApplicationWindowTest, CloneDecidesWhetherThePointItselfChanges) {
    makeApp();
    auto p = rt::make<renderer::Point2D>(0, 0);
    auto fresh = app->rootToStage(p.get());
    EXPECT_NE(fresh.get(), p.get());
    EXPECT_EQ(p->x, 0);
    // With false the given point is overwritten and returned; by default the result is a new
    // point.
    auto same = app->rootToStage(p.get(), false);
    EXPECT_EQ(same.get(), p.get());
    EXPECT_EQ(p->x, 640);
    EXPECT_EQ(p->y, 360);
    EXPECT_EQ(app->stageToRoot(p.get(), false).get(), p.get());
    EXPECT_EQ(p->x, 0);
}

TEST_F(ApplicationWindowTest, WindowServicesActOnWindowZero) {
    makeApp();
    Application::setTitle(rt::String("game"));
    EXPECT_EQ(Application::getTitle(), rt::String("game"));
    Application::setSize(800, 600);
    EXPECT_EQ(Application::getWidth(), 800);
    Application::setWidth(1024);
    Application::setHeight(768);
    auto size = Application::getSize();
    EXPECT_EQ(size->x, 1024);
    EXPECT_EQ(size->y, 768);

    EXPECT_FALSE(Application::isFullscreen());
    Application::setFullscreen(true);
    EXPECT_TRUE(Application::isFullscreen());
    // This mode does not count as fullscreen, yet setFullscreen(false) still leaves it for
    // Windowed, so that call does not depend on what isFullscreen reports.
    platform::Window::get(0)->set_mode(platform::WindowMode::ExclusiveFullscreen);
    EXPECT_FALSE(Application::isFullscreen());
    Application::setFullscreen(false);
    EXPECT_EQ(platform::Window::get(0)->get_mode(), platform::WindowMode::Windowed);

    // The new size reaches the tree on the next frame.
    log.clear();
    frameAt(10);
    EXPECT_EQ(app->_width, 1024);
    EXPECT_EQ(log.back(), "resize");
}

}  // namespace
}  // namespace quonda
