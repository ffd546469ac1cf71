// A window built from a layout, drawn on the real driver and read back: a rectangle, a
// border of a window skin, a text and a progress bar half full, each where the layout
// puts it.

#include <gtest/gtest.h>

#include "../text/TextFixture.h"
#include "RootDrawGlFixture.h"
#include "TextKinds.h"
#include "WidgetFixture.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/RevealText.h"
#include "quonda/text/TileRevealText.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/RegisterWidgets.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/StringMap.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::ui::xmldraw {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::XmlPath;

namespace {

using test::kBlack;

// The rectangle's and the bar's values repeat the layout's color attributes with full alpha in the
// top byte, so a change there must be made in both places. kBorder reaches the screen through the
// "frame" skin instead, and kWhite is expected from the letters and from the unfilled half of the
// bar.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kRect = 0xFFE03020u, kBorder = 0xFF2040C0u, kFill = 0xFF30A050u;


class XmlWindowDrawGlTest : public test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        test::registerUiDrawingClasses();
        registerWidgets();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        test::registerTextKinds();
        rt::registerClass<text::RevealText>();
        rt::registerClass<text::TileRevealText>();
        rt::registerClass<text::Pause>();
    }
    // The maps must be filled before a window is built, because the layout names its skins by
    // these keys: ui='frame' for the border and ui='bar' for the progress bar.
    void SetUp() override {
        start(200, 120);
        ModHandler::window_ui = rt::make<rt::StringMap>();
        ModHandler::window_ui->set(rt::String("frame"), rt::Dynamic(rt::make<SolidDrawableFactory>(kBorder)));
        ModHandler::progress_ui = rt::make<rt::StringMap>();
        ModHandler::progress_ui->set(rt::String("bar"), rt::Dynamic(rt::make<test::LogSkin>()));
        test::useWhiteLetters();
    }
    // The font manager and both skin maps are static, so they are emptied by hand here; otherwise
    // what this test installed would stay visible to later suites in the same program.
    void TearDown() override {
        RootDrawGlFixture::TearDown();
        common::FontManager::reset();
        ModHandler::window_ui = nullptr;
        ModHandler::progress_ui = nullptr;
    }
};

TEST_F(XmlWindowDrawGlTest, ARectABorderATextAndAProgressBarShowWhereTheLayoutPutsThem) {
    auto vars = EventHandler::createVariables();
    // The bar's value attribute names this variable. 50 of max 100 fills half of the 80 pixel
    // width, so the colour changes at x = 110 + 40 = 150, between the probes at 148 and 152.
    auto half = rt::make<common::mutable_::Mutable>();
    half->set(rt::Dynamic(50));
    vars->set(rt::String("half"), rt::Dynamic(half));
    // A window over the whole screen, its own background empty.
    const char* layout =
        "<w width='200' height='120' halign='0' valign='0'>"
        "<rect x='10' y='10' width='40' height='30' color='ffe03020'/>"
        "<border x='60' y='10' width='40' height='30' ui='frame'/>"
        "<text name='label' x='10' y='60' text='AB'/>"
        "<progressBar x='110' y='10' width='80' height='10' value='half' max='100' ui='bar' color='ff30a050'/>"
        "</w>";
    auto xml = rt::make<XmlPath>(platform::Xml::parse(rt::String(layout))->firstElement(), rt::String("data/"));
    // Region, window and screen are all 200 x 120 and both alignments are 0, so positions in the
    // layout are screen pixels.
    auto window = rt::make<XMLWindow>(rt::make<test::ScreenRegion>(200, 120),
                                      rt::Dynamic(rt::make<EmptyDrawableFactory>()), xml, vars, nullptr, true, false,
                                      false);
    app->root->addChild(window.get());

    // The text's glyphs, found from its own bounds: inside the first one, which the test
    // font draws 8 x 10 from the top left corner of its line.
    auto* label = vars->get(rt::String("label")).as<display::DisplayObject>();
    // The build stores a named element in the variables under its name, which is how the text is
    // found here. The assertion stops the test before a missing label or drawable is followed.
    ASSERT_TRUE(label && label->displayable);
    rt::Ref<display::Rectangle2D> b = label->displayable->getBounds();
    ASSERT_TRUE(b);
    const int glyphX = static_cast<int>(window->get_x() + label->get_x() + rt::toNumber(b->x) + 3);
    const int glyphY = static_cast<int>(window->get_y() + label->get_y() + rt::toNumber(b->y) + 5);

    // Probes sit just inside and outside each edge. The rectangle covers x 10 to 50, so 48 is
    // coloured and 51 is black; the border ends at 100 and the bar at 190, with its lower edge at
    // y = 20. The last probe lies under the text and shows that the window paints no background.
    drawAndCheck({
        {12, 12, kRect},      {48, 38, kRect},    {51, 12, kBlack},   {62, 12, kBorder}, {98, 38, kBorder},
        {101, 12, kBlack},    {112, 15, kFill},   {148, 15, kFill},   {152, 15, kWhite}, {188, 15, kWhite},
        {192, 15, kBlack},    {112, 22, kBlack},  {glyphX, glyphY, kWhite}, {glyphX, 110, kBlack},
    });
    window->remove();
}

}  // namespace
}  // namespace quonda::ui::xmldraw
