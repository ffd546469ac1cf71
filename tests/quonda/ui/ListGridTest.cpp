/*
 * Checks how lists place their items: rows of varying height and column count in ListGrid, fixed
 * columns in ListSprite, and renderers that disappear while a row is being made. The stub
 * renderers log the coordinates they receive or run a hook in the middle of create, so the tests
 * can follow the order of work. Clickable items also go into a list shared with the window, and a
 * grid has to take its own ones out again when cleared.
 */
#include <functional>

#include "FocusFixture.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/ListSprite.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {
namespace {

using scroll::ListGrid;

// Items are heights; an item of height 0 makes no display object, one of height 99 a
// clickable. Every created object is logged with its place.
class HeightRenderer : public rt::RefObj, public ListItemRenderer {
public:
    // Entries have the form "x,y", cut to whole numbers, and are logged before the item is looked
    // at, so an item that makes no object is listed too.
    std::vector<std::string> placed;
    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override {
        const double h = item.asNumber();
        placed.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        if (h == 0) return rt::Dynamic();
        // The item's height is still 99, as getHeight returns the item's number; the clickable's
        // own size of 10 by 10 plays no part in the layout.
        if (h == 99) return rt::Dynamic(rt::make<Clickable>(nullptr, 10, 10));
        return rt::Dynamic(rt::make<display::DisplayObject>());
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 40; }
    double getHeight(const rt::Dynamic& item) override { return item.asNumber(); }
};

// Rows of height 10 made through a hook that may change the list being filled, as a row's
// scripts can; the hook runs once.
class HookedRenderer : public rt::RefObj, public ListItemRenderer {
public:
    std::function<void()> hook;
    rt::Dynamic create(const rt::Dynamic&, double, double) override {
        // The hook is moved to a local and the member cleared before the call, so a hook that
        // leads back into create does not run again, and it may change the renderer's state while
        // it runs.
        const std::function<void()> run = std::move(hook);
        hook = nullptr;
        if (run) run();
        return rt::Dynamic(rt::make<display::DisplayObject>());
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 40; }
    double getHeight(const rt::Dynamic&) override { return 10; }
};

// Every test starts with a fresh grid, a renderer whose cells are 40 wide and an empty window list
// that the grid shares.
class ListGridTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        renderer = rt::make<HeightRenderer>();
        windowList = rt::make<ClickableList>();
        grid = rt::make<ListGrid>(200, 100, nullptr, rt::Dynamic(), windowList);
    }
    // The default width of -1 means the renderer's own cell width.
    void add(double height, int32_t cols, double width = -1) {
        grid->addItem(display::InterfaceRef<ListItemRenderer>(renderer.get()), rt::Dynamic(height), cols, width);
    }
    // Lists the lower ends of the closed rows; the row still being filled is not among them.
    std::vector<double> rows() const {
        std::vector<double> out;
        for (const rt::Dynamic& d : grid->rows->items) out.push_back(d.asNumber());
        return out;
    }

    rt::Ref<HeightRenderer> renderer;
    rt::Ref<ClickableList> windowList;
    rt::Ref<ListGrid> grid;
};

TEST_F(ListGridTest, EmptyGridIsOneEmptyRow) {
    // The open row counts even while it holds nothing, so any y maps to row 0.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->getHeight(), 0);
    EXPECT_EQ(grid->yToRow(-50), 0);
    EXPECT_EQ(grid->yToRow(50), 0);
    EXPECT_EQ(grid->getRowY(0), 0);
}

TEST_F(ListGridTest, RowsCloseLazilyAndAreFoundByTheirEnds) {
    add(10, 2);
    add(30, 2);
    add(20, 2);
    // The second item makes row 0 as high as 30, so the third, which starts a new row of two
    // columns, lands at y 30.
    EXPECT_EQ(renderer->placed, (std::vector<std::string>{"0,0", "40,0", "0,30"}));
    // The second row is still open: its height of 20 is in the total of 50 and in the row count,
    // but not in rows.
    EXPECT_EQ(rows(), std::vector<double>{30});
    EXPECT_EQ(grid->getHeight(), 50);
    EXPECT_EQ(grid->rowCount(), 2);
    // A y just short of a row's end already belongs to the next row: 29.995 finds row 1, while
    // 29.98 is still row 0. Values outside the content are held to the first and last row.
    struct Case {
        double y;
        int32_t row;
    } cases[] = {{29.98, 0}, {29.995, 1}, {30, 1}, {-5, 0}, {1000, 1}};
    for (const Case& c : cases) EXPECT_EQ(grid->yToRow(c.y), c.row) << c.y;
    // Gives the lower end of a row, not its top: 30 for row 0 and 50 for the open row 1. Below the
    // first row it is 0, past the last the total height.
    EXPECT_EQ(grid->getRowY(-1), 0);
    EXPECT_EQ(grid->getRowY(0), 30);
    EXPECT_EQ(grid->getRowY(1), 50);
    EXPECT_EQ(grid->getRowY(7), 50);
}

TEST_F(ListGridTest, ColumnWidthAndCountEdges) {
    // The x position is the column index times the item's own width. A width of 0 is taken
    // literally and piles items up at 0, while a negative one falls back to the renderer's 40, so
    // column 2 starts at 80.
    add(10, 3, 0);
    add(10, 3, 0);
    add(10, 3, -7);
    EXPECT_EQ(renderer->placed, (std::vector<std::string>{"0,0", "0,0", "80,0"}));
    grid->clear();
    renderer->placed.clear();
    // Fewer than one column: every item starts a row, and the first closes an empty row 0.
    add(10, 0);
    add(15, 0);
    // The first item closes the empty row at 0 and the second closes the first item's row at 10;
    // the 15 high row is still open.
    EXPECT_EQ(rows(), (std::vector<double>{0, 10}));
    EXPECT_EQ(renderer->placed, (std::vector<std::string>{"0,0", "0,10"}));
    // Mixed column counts wrap by their own count.
    add(5, 1);
    // With one column the item goes below the open row: 10 + 15 + 5 = 30.
    EXPECT_EQ(grid->getHeight(), 30);
}

TEST_F(ListGridTest, ClickableItemsJoinTheWindowsListAndLeaveOnClear) {
    auto other = rt::make<Clickable>(nullptr, 5, 5);
    windowList->add(other);
    add(0, 1);
    add(99, 1);
    add(12, 1);
    EXPECT_EQ(grid->numChildren(), 2) << "a null object adds nothing";
    EXPECT_EQ(grid->getHeight(), 111) << "but its height counts";
    // One entry is the clickable added by hand, the other the one made for the item 99.
    EXPECT_EQ(windowList->list->length(), 2);
    grid->clear();
    EXPECT_EQ(grid->numChildren(), 0);
    // Clearing removes the grid's own clickable and leaves the one that other code put into the
    // shared list.
    ASSERT_EQ(windowList->list->length(), 1);
    EXPECT_EQ(windowList->list->items[0].as<Clickable>(), other.get());
    EXPECT_EQ(grid->rowCount(), 1);
    // The column counter stands before the first column, so the next item added takes column 0.
    EXPECT_EQ(grid->curCol, -1);
    // No renderer is a script error.
    EXPECT_THROW(grid->addItem(nullptr, rt::Dynamic(1), 1), rt::ScriptException);
}

// Cells 25 wide.
class NarrowRenderer : public HeightRenderer {
public:
    double getWidth() override { return 25; }
};

TEST_F(ListGridTest, FixedGridPlacesWithOffsetsAndEachRenderersPitch) {
    auto sprite = rt::make<ListSprite>(windowList, display::InterfaceRef<ListItemRenderer>(renderer.get()), 3, 2);
    sprite->offsetX = sprite->offsetY = 4;
    auto narrow = rt::make<NarrowRenderer>();
    sprite->addItem(rt::Dynamic(10.0));
    sprite->addMixedItem(rt::Dynamic(99.0), display::InterfaceRef<ListItemRenderer>(narrow.get()));
    sprite->addItem(rt::Dynamic(0.0));
    sprite->addItem(rt::Dynamic(20.0));
    // Both offsets are 4. The second row starts at 4 + 99 = 103, below the tallest cell of the
    // first, and its second cell at 4 + 40 = 44.
    EXPECT_EQ(renderer->placed, (std::vector<std::string>{"4,4", "4,103", "44,103"}));
    // The second column starts at the item's own renderer width: 4 + 25 = 29.
    EXPECT_EQ(narrow->placed, (std::vector<std::string>{"29,4"}));
    // Four items but three children, since the item of height 0 made no object.
    EXPECT_EQ(sprite->numChildren(), 3);
    EXPECT_EQ(windowList->list->length(), 1);
    // Two columns of the list's own renderer, 2 * 40; the offset and the narrower cell do not
    // count.
    EXPECT_EQ(sprite->getWidth(), 80);
    sprite->renderer = nullptr;
    EXPECT_THROW(sprite->addItem(rt::Dynamic(1.0)), rt::ScriptException);
}

// A row whose making takes the renderer from the list it fills (by name, as a script may):
// the row is finished with the renderer it began with.
TEST_F(ListGridTest, ARowMayTakeTheRendererFromItsList) {
    {
        auto hooked = rt::make<HookedRenderer>();
        auto fake = rt::make<FakeList>(rt::Dynamic(hooked), 2, 2, rt::makeArray(), 0, 0);
        FakeList* list = fake.get();
        // Holds the list by raw pointer, since a counted reference would form a cycle from list to
        // renderer to hook and back. The list is alive whenever the hook can run.
        hooked->hook = [list] { rt::writeMember(rt::Dynamic(list), "renderer", rt::Dynamic(), true); };
        // Drops the test's own reference; kept, it would hold the renderer alive and hide a
        // release in the middle of addItem.
        hooked = nullptr;
        EXPECT_TRUE(fake->addItem(rt::Dynamic(1)).as<display::DisplayObject>());
        EXPECT_TRUE(fake->renderer.isNull());
        EXPECT_EQ(fake->rowHeight, 10);
    }
    {
        auto hooked = rt::make<HookedRenderer>();
        auto sprite = rt::make<ListSprite>(windowList, display::InterfaceRef<ListItemRenderer>(hooked.get()), 3, 2);
        ListSprite* list = sprite.get();
        // The same removal for a list that holds its renderer as a typed interface reference;
        // writing null by name has to empty that field too.
        hooked->hook = [list] { rt::writeMember(rt::Dynamic(list), "renderer", rt::Dynamic(), true); };
        hooked = nullptr;
        EXPECT_TRUE(sprite->addItem(rt::Dynamic(1)).as<display::DisplayObject>());
        EXPECT_FALSE(sprite->renderer);
        EXPECT_EQ(sprite->rowHeight, 10);
    }
    {
        auto hooked = rt::make<HookedRenderer>();
        auto skin = rt::make<scroll::DefaultScrollUI>();
        auto scrolling =
            rt::make<scroll::ScrollList>(region, windowList, display::InterfaceRef<ListItemRenderer>(hooked.get()), 2,
                                         1, display::InterfaceRef<scroll::ScrollUI>(skin.get()));
        scroll::ScrollList* list = scrolling.get();
        // The renderer is taken from the outer scroll list, while the row height checked below is
        // read from the list inside it.
        hooked->hook = [list] { rt::writeMember(rt::Dynamic(list), "renderer", rt::Dynamic(), true); };
        hooked = nullptr;
        EXPECT_TRUE(scrolling->addItem(rt::Dynamic(1)).as<display::DisplayObject>());
        EXPECT_FALSE(scrolling->renderer);
        EXPECT_EQ(scrolling->list->rowHeight, 10);
    }
}

}  // namespace
}  // namespace quonda::ui::test
