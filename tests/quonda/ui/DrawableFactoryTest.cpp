#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "SkinFixture.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/AbstractDrawableFactory.h"
#include "quonda/ui/CompoundDrawableFactory.h"
#include "quonda/ui/EmptyDisplayable.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {
namespace {

// Makes nothing until it is ready, and counts what it is asked.
class CountingFactory : public AbstractDrawableFactory {
public:
    bool ready = true;
    int made = 0;
    rt::Dynamic makeDrawable(double width, double height) override {
        ++made;
        if (!ready) return {};
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(0, rt::make<display::Rectangle2D>(0, 0, width, height).get()));
    }
};

class DrawableFactoryTest : public SkinFixture {};

TEST_F(DrawableFactoryTest, TheKeyRoundsHalvesUpAndWrapsOutsideItsRange) {
    const AbstractDrawableFactory f;
    struct Case {
        double w, h;
        int32_t key;
    };
    const Case cases[] = {
        {10.4, 20, 20 * 4096 + 10},
        {10.5, 20, 20 * 4096 + 11},
        {1280, 720, 720 * 4096 + 1280},
        {-0.5, 0, 0},
        {-1.5, 0, -1},
        {4096, 0, 4096},
        {0, 1, 4096},
        {-1, 1, 4095},
        {4095, 0, 4095},
        {0, 1048576, 0},
        {4294967296.0 + 7, 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(f.getHash(c.w, c.h), c.key) << c.w << " x " << c.h;
    // Sizes that are no numbers give some key, without undefined arithmetic.
    (void)f.getHash(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    (void)f.getHash(-1e300, 1e300);
}

TEST_F(DrawableFactoryTest, SizesOfOneKeyShareADrawableAndNothingMadeIsAskedForAgain) {
    auto f = rt::make<CountingFactory>();
    const rt::Dynamic a = f->create(100.2, 30);
    EXPECT_TRUE(rt::dynamicEquals(a, f->create(99.6, 30.4)));
    EXPECT_EQ(f->made, 1);
    EXPECT_FALSE(rt::dynamicEquals(a, f->create(101, 30)));

    auto late = rt::make<CountingFactory>();
    late->ready = false;
    EXPECT_TRUE(late->create(50, 50).isNull());
    EXPECT_TRUE(late->create(50, 50).isNull());
    EXPECT_EQ(late->made, 2);
    late->ready = true;
    const rt::Dynamic made = late->create(50, 50);
    EXPECT_FALSE(made.isNull());
    EXPECT_TRUE(rt::dynamicEquals(made, late->create(50, 50)));
    EXPECT_EQ(late->made, 3);

    // A cache dropped by name starts again.
    rt::writeMember(rt::Dynamic(f), "map", rt::Dynamic(), false);
    EXPECT_FALSE(rt::dynamicEquals(a, f->create(100, 30)));
}

// Outside the sizes whose keys are their own, two sizes can share a key: such sizes are made
// on every call and never stored, so no user gets a drawable of another size.
TEST_F(DrawableFactoryTest, SizesThatCouldShareAKeyBypassTheCache) {
    auto f = rt::make<CountingFactory>();
    const rt::Dynamic wide = f->create(4096, 0);
    const rt::Dynamic tall = f->create(0, 1);
    EXPECT_FALSE(rt::dynamicEquals(wide, tall));
    // (0, 1) lies inside the range and keeps its key; (4096, 0) is not stored.
    EXPECT_EQ(f->map->size(), 1u);
    EXPECT_TRUE(rt::dynamicEquals(f->map->get(4096), tall));
    EXPECT_TRUE(rt::dynamicEquals(tall, f->create(0, 1)));
    f->map->clear();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> outside[] = {{4096, 0},    {-3, 10},  {nan, 10},     {10, nan},
                                                 {10, 524288}, {-0.6, 0}, {1e300, 1e300}};
    for (const auto& [w, h] : outside) {
        const int before = f->made;
        const rt::Dynamic a = f->create(w, h);
        EXPECT_FALSE(rt::dynamicEquals(a, f->create(w, h))) << w << " x " << h;
        EXPECT_EQ(f->made, before + 2);
        EXPECT_EQ(f->map->size(), 0u);
    }
    // The edges of the range are still cached.
    const std::pair<double, double> inside[] = {{0, 0}, {4095, 524287}, {-0.5, 524287.4}, {4095.4, 0}};
    for (const auto& [w, h] : inside) {
        const rt::Dynamic a = f->create(w, h);
        EXPECT_TRUE(rt::dynamicEquals(a, f->create(w, h))) << w << " x " << h;
    }
    EXPECT_EQ(f->map->size(), 4u);
}

// Every size made is kept for the factory's life, however many there are: a drawable once
// handed out is the one every later user of its size gets.
TEST_F(DrawableFactoryTest, EverySizeMadeIsKept) {
    auto f = rt::make<CountingFactory>();
    const rt::Dynamic first = f->create(1, 1);
    for (int i = 0; i < 1500; ++i) EXPECT_FALSE(f->create(i + 2, 7.0 * i).isNull());
    EXPECT_EQ(f->map->size(), 1501u);
    EXPECT_TRUE(rt::dynamicEquals(first, f->create(1, 1)));
    EXPECT_EQ(f->made, 1501);
    // Setting the map to null by name starts a new, empty cache.
    rt::writeMember(rt::Dynamic(f), "map", rt::Dynamic(), true);
    EXPECT_FALSE(rt::dynamicEquals(first, f->create(1, 1)));
    EXPECT_EQ(f->map->size(), 1u);
}

TEST_F(DrawableFactoryTest, TheBaseFactoryMakesNothingOfItsOwn) {
    const rt::Dynamic base = rt::createInstance(AbstractDrawableFactory::staticClassInfo(), {});
    EXPECT_EQ(errorOf([&] {
                  rt::callMethod(base, "create", std::vector<rt::Dynamic>{10, 10});
              }),
              "abstract method, must override");
}

TEST_F(DrawableFactoryTest, SolidColoursAreOpaqueUnlessTheirAlphaIsKept) {
    struct Case {
        uint32_t given;
        bool incAlpha;
        uint32_t stored;
    };
    for (const Case& c :
         {Case{0x336699, false, 0xFF336699}, Case{0x80000000, true, 0x80000000}, Case{0x80000000, false, 0xFF000000}})
        EXPECT_EQ(static_cast<uint32_t>(SolidDrawableFactory(static_cast<int32_t>(c.given), c.incAlpha).color),
                  c.stored);
    // Made by name without the second argument, as the data loader does.
    const rt::Dynamic byName = rt::createInstance(SolidDrawableFactory::staticClassInfo(),
                                                  std::vector<rt::Dynamic>{rt::Dynamic::fromInt(0x123456)});
    EXPECT_EQ(static_cast<uint32_t>(byName.as<SolidDrawableFactory>()->color), 0xFF123456u);
    // A colour written by name is stored as given.
    rt::writeMember(byName, "color", rt::Dynamic(0x10), false);
    EXPECT_EQ(byName.as<SolidDrawableFactory>()->color, 0x10);
}

TEST_F(DrawableFactoryTest, SolidRectanglesAreInsetByThePaddingUnclamped) {
    SolidDrawableFactory plain(0x00FF00);
    auto* r = plain.create(100, 50).as<display::RectangleDisplayable>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(box(r->bounds.get()), (std::vector<double>{0, 0, 100, 50}));
    EXPECT_EQ(static_cast<uint32_t>(r->color), 0xFF00FF00u);

    auto padded = rt::make<SolidDrawableFactory>(0, true, rt::make<renderer::Point>(2, 3, 4, 5));
    EXPECT_EQ(box(padded->create(100, 50).as<display::RectangleDisplayable>()->bounds.get()),
              (std::vector<double>{2, 3, 94, 42}));
    EXPECT_EQ(box(padded->create(4, 4).as<display::RectangleDisplayable>()->bounds.get()),
              (std::vector<double>{2, 3, -2, -4}));
}

TEST_F(DrawableFactoryTest, ACompoundLayersItsChildrenInOrder) {
    auto child = [] { return rt::Dynamic(rt::make<SolidDrawableFactory>(1)); };
    EXPECT_TRUE(rt::make<CompoundDrawableFactory>(rt::makeArray())->create(10, 10).isNull());

    const rt::Dynamic only = child();
    const rt::Dynamic alone = rt::make<CompoundDrawableFactory>(rt::makeArray({only}))->create(10, 10);
    EXPECT_TRUE(rt::dynamicEquals(alone, DrawableFactory::createFrom(only, 10, 10)));

    const rt::Dynamic a = child(), b = child(), c = child();
    const rt::Dynamic three = rt::make<CompoundDrawableFactory>(rt::makeArray({a, b, c}))->create(10, 10);
    auto* compound = three.as<display::CompoundDisplayable>();
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->displayables->items.size(), 3u);
    const rt::Dynamic order[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(rt::dynamicEquals(compound->displayables->items[i], DrawableFactory::createFrom(order[i], 10, 10)));

    // A layer with nothing to draw yet is left out instead of breaking the compound.
    auto waiting = rt::make<CountingFactory>();
    waiting->ready = false;
    const rt::Dynamic partial =
        rt::make<CompoundDrawableFactory>(rt::makeArray({a, rt::Dynamic(waiting)}))->create(10, 10);
    EXPECT_EQ(partial.as<display::CompoundDisplayable>()->displayables->items.size(), 1u);

    EXPECT_EQ(errorOf([] { rt::make<CompoundDrawableFactory>(nullptr)->create(1, 1); }), "Null Object Reference");
    // A stack put inside itself by name fails instead of recursing without end.
    auto loop = rt::make<CompoundDrawableFactory>(rt::makeArray({a}));
    loop->children->items.push_back(rt::Dynamic(loop));
    EXPECT_EQ(errorOf([&] { loop->create(5, 5); }), "Skins nested too deeply");
    loop->children = nullptr;  // breaks the cycle for the leak check
    EXPECT_EQ(errorOf([&] {
                  rt::make<CompoundDrawableFactory>(rt::makeArray({a, image}))->create(1, 1);
              }),
              "Invalid Cast");
}

TEST_F(DrawableFactoryTest, EmptyDrawablesReportTheirSizeAndDrawNothing) {
    EmptyDrawableFactory f;
    const rt::Dynamic a = f.create(50, 20), b = f.create(50, 20);
    EXPECT_FALSE(rt::dynamicEquals(a, b));
    auto* e = a.as<EmptyDisplayable>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->canRender());
    EXPECT_EQ(box(e->getBounds().get()), (std::vector<double>{0, 0, 50, 20}));
    EXPECT_EQ(e->getBounds().get(), e->bounds.get());
    EXPECT_EQ(box(f.create(-3, 0).as<EmptyDisplayable>()->bounds.get()), (std::vector<double>{0, 0, -3, 0}));
}

TEST_F(DrawableFactoryTest, ATileFactoryMakesOneDrawableForEverySize) {
    auto f = rt::make<TileDrawableFactory>(rt::Dynamic(addTile("frame", 12, 8)), 3, 4);
    const rt::Dynamic d = f->create(10, 10);
    EXPECT_TRUE(rt::dynamicEquals(d, f->create(500, 20)));
    const std::vector<Piece> pieces = piecesOf(d);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(std::vector<double>({pieces[0].x, pieces[0].y, pieces[0].rw, pieces[0].rh}),
              (std::vector<double>{3, 4, 12, 8}));

    // A script's own tile draws through its own methods; one whose image has not arrived
    // yields nothing, and is asked again.
    auto own = rt::make<ScriptTile>(6, 5);
    auto waiting = rt::make<TileDrawableFactory>(rt::Dynamic(own), 1, 2);
    EXPECT_TRUE(waiting->create(1, 1).isNull());
    own->image = image;
    const std::vector<Piece> drawn = piecesOf(waiting->create(1, 1));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(std::vector<double>({drawn[0].x, drawn[0].y, drawn[0].rw, drawn[0].rh}),
              (std::vector<double>{1, 2, 6, 5}));

    EXPECT_EQ(errorOf([] { rt::make<TileDrawableFactory>(rt::Dynamic(), 0, 0)->create(1, 1); }),
              "Null Object Reference");
}

}  // namespace
}  // namespace quonda::ui::test
