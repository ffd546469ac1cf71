/*
 * Checks the name generator through its two static tables: orig_names holds each list as declared,
 * and names holds what is left of the running draw cycle. Tests fill lists with loadNames, then
 * compare either the declared list or the names drawn. A cycle works from the declared list and
 * begins again once its names are used up. Since both tables are static, the fixture swaps in new
 * ones before each test, so ids such as "a" can be reused.
 */
#include "quonda/common/NameGenerator.h"

#include <algorithm>
#include <set>

#include "LangFixture.h"
#include "runtime/ArrayObj.h"

namespace quonda::common {
namespace {

class NameGeneratorTest : public testing::LangFixture {
protected:
    void SetUp() override {
        LangFixture::SetUp();
        NameGenerator::orig_names = rt::make<rt::StringMap>();
        NameGenerator::names = rt::make<rt::StringMap>();
    }
    // Gives an empty vector both for an empty list and for an id that is missing or holds
    // something other than an array. Tests that must tell these apart also ask orig_names->exists.
    static std::vector<std::string> declared(const char* id) {
        std::vector<std::string> out;
        if (auto* list = NameGenerator::orig_names->get(id).as<rt::ArrayObj>())
            for (const rt::Dynamic& v : list->items) out.push_back(rt::toText(v).str());
        return out;
    }
    // A multiset keeps repeats but drops the order, so expectations hold whatever order the names
    // are drawn in.
    static std::multiset<std::string> draw(const char* id, int n) {
        std::multiset<std::string> out;
        for (int i = 0; i < n; ++i) out.insert(rt::toText(NameGenerator::getName(id)).str());
        return out;
    }
};

TEST_F(NameGeneratorTest, LinesAreTrimmedAndEmptyLinesKept) {
    NameGenerator::loadNames("a", " Ann \r\n\nBob\n");
    NameGenerator::loadNames("a", "Cy");
    NameGenerator::loadNames("e", "");
    // The blank line after Ann becomes an empty name, the newline that ends the text adds none,
    // and the second load appends Cy to the list.
    EXPECT_EQ(declared("a"), (std::vector<std::string>{"Ann", "", "Bob", "Cy"}));
    EXPECT_EQ(declared("e"), std::vector<std::string>{});
}

TEST_F(NameGeneratorTest, EveryNameComesOncePerCycle) {
    NameGenerator::loadNames("a", "Ann\nBob\nCy");
    EXPECT_EQ(draw("a", 3), (std::multiset<std::string>{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(draw("a", 3), (std::multiset<std::string>{"Ann", "Bob", "Cy"}));  // a fresh cycle
    NameGenerator::loadNames("one", "Solo");
    EXPECT_EQ(draw("one", 3), (std::multiset<std::string>{"Solo", "Solo", "Solo"}));
    EXPECT_TRUE(NameGenerator::getName("never").isNull());
    EXPECT_FALSE(NameGenerator::names->exists("never"));
}

TEST_F(NameGeneratorTest, RemovedNamesSkipTheCycleAndNewNamesWaitForTheNext) {
    NameGenerator::loadNames("a", "Ann\nBob");
    NameGenerator::removeName("a", "Ann");
    NameGenerator::removeName("a", "Zed");
    NameGenerator::loadNames("a", "Cy");
    // Ann was removed from the running cycle and Cy was loaded after it began, so Bob is the one
    // name left and a single draw has a certain result.
    EXPECT_EQ(draw("a", 1), (std::multiset<std::string>{"Bob"}));
    EXPECT_EQ(draw("a", 3), (std::multiset<std::string>{"Ann", "Bob", "Cy"}));
    NameGenerator::removeName("a", "Ann");
    NameGenerator::removeName("a", "Bob");
    NameGenerator::removeName("a", "Cy");
    NameGenerator::removeName("a", "Cy");  // an empty cycle is not refilled by a removal
    EXPECT_EQ(draw("a", 3), (std::multiset<std::string>{"Ann", "Bob", "Cy"}));
}

TEST_F(NameGeneratorTest, ListsMergeAndNarrowAndAMissingSecondListIsEmpty) {
    NameGenerator::loadNames("a", "Ann\nBob\nAnn");
    NameGenerator::loadNames("b", "Bob\nCy\nCy\nDee");
    NameGenerator::union_("a", "b");
    // Repeats already in the first list stay, while Cy is appended once although the second list
    // has it twice.
    EXPECT_EQ(declared("a"), (std::vector<std::string>{"Ann", "Bob", "Ann", "Cy", "Dee"}));
    NameGenerator::union_("copy", "b");
    EXPECT_EQ(declared("copy"), declared("b"));
    NameGenerator::union_("a", "missing");
    NameGenerator::union_("gone", "missing");
    EXPECT_EQ(declared("a").size(), 5u);
    EXPECT_FALSE(NameGenerator::orig_names->exists("gone"));
    NameGenerator::intersection("a", "b");
    EXPECT_EQ(declared("a"), (std::vector<std::string>{"Bob", "Cy", "Dee"}));
    // A missing second list counts as empty, so the union above changes nothing but this
    // intersection clears the list.
    NameGenerator::intersection("a", "missing");
    EXPECT_EQ(declared("a"), std::vector<std::string>{});
    NameGenerator::intersection("gone", "b");
    EXPECT_FALSE(NameGenerator::orig_names->exists("gone"));
    NameGenerator::union_("b", "b");
    EXPECT_EQ(declared("b"), (std::vector<std::string>{"Bob", "Cy", "Cy", "Dee"}));
}

TEST_F(NameGeneratorTest, TheCurrentLanguageMayRedirectAList) {
    NameGenerator::loadNames("heroes", "Ann");
    NameGenerator::loadNames("helden", "Anja");
    load("<lang id='de'><name id='heroes' value='helden'/></lang>");
    EXPECT_EQ(draw("heroes", 1), (std::multiset<std::string>{"Ann"}));  // no current language yet
    Lang::setLang("de");
    // The id is redirected when a name is drawn: "heroes" now reads the one-name list "helden", so
    // two draws give Anja twice.
    EXPECT_EQ(draw("heroes", 2), (std::multiset<std::string>{"Anja", "Anja"}));
}

TEST_F(NameGeneratorTest, ListsReplacedByScriptsWithOtherValuesCountAsMissing) {
    NameGenerator::orig_names->set("a", rt::Dynamic(5));
    NameGenerator::names->set("a", rt::Dynamic("text"));
    EXPECT_TRUE(NameGenerator::getName("a").isNull());
    NameGenerator::removeName("a", "x");
    NameGenerator::union_("b", "a");
    EXPECT_FALSE(NameGenerator::orig_names->exists("b"));
    EXPECT_FALSE(NameGenerator::hasName(rt::Dynamic(3), "x"));
}

}  // namespace
}  // namespace quonda::common
