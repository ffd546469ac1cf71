/*
 * Checks how getResource turns a name from mod data into a path. A known brace prefix replaces the
 * folder, another name is appended to it, and double dots and a leading slash are taken out. The
 * last test shows load() applying these rules to attributes in mod.xml.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataFixture.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

class ResourcePathTest : public DataFixture {};

TEST_F(ResourcePathTest, PrefixesFoldersAndDotsResolveAsWritten) {
    auto mod = rt::make<quonda::data::ModInfo>(settings);
    mod->name = "My Mod";
    mod->path = "data/mods/mine";
    ModHandler::modInfo = rt::make<rt::StringMap>();
    // Stored under the id made from the name, which is how {mod:MY MOD} finds My Mod despite the
    // different case.
    ModHandler::modInfo->set(ModHandler::modNameToId(mod->name), rt::Dynamic(mod));
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // Double dots are deleted while their slashes stay: ../../x.png becomes //x.png, and after
    // data/mods/a/ that gives three slashes. A mod prefix that is unknown or has no closing brace
    // is kept as ordinary text.
    const Case cases[] = {
        {"data/mods/a/", "img.png", "data/mods/a/img.png"},
        {"data/mods/a/", "{ui}/skin.png", "data/ui/skin.png"},
        {"data/mods/a/", "{fonts}f.xml", "data/fontsf.xml"},
        {"data/mods/a/", "{core}/x", "data/core/x"},
        {"data/mods/a/", "{mod:MY MOD}/y.png", "data/mods/mine/y.png"},
        {"data/mods/a/", "{mod:other}/y.png", "data/mods/a/{mod:other}/y.png"},
        {"data/mods/a/", "{mod:no end", "data/mods/a/{mod:no end"},
        {"data/mods/a/", "../../x.png", "data/mods/a///x.png"},
        {"data/mods/a/", "...x", "data/mods/a/.x"},
        {"data/mods/a/", nullptr, "null"},
        // Absolute names never leave the data folders.
        {"", "/etc/passwd", "etc/passwd"},
        {"data/mods/a/", "{core}/../../../etc/passwd", "data/core////etc/passwd"},
        {"/", "etc/passwd", "etc/passwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(ModHandler::getResource(rt::String(c.folder), c.name ? rt::String(c.name) : rt::String()).str(),
                  c.path);
    }
}

TEST_F(ResourcePathTest, ALoadInstallsTheResolverForEveryResourceAttribute) {
    writeMod("data/core", "Core", "", "<readableImage id=\"{ui}/a.png\"/><generateMipmaps id=\"b.png\"/>");
    ASSERT_TRUE(load());
    auto* readable = quonda::common::Assets::readableImages.as<rt::MapObj>();
    auto* mipmaps = quonda::common::Assets::generateMipmaps.as<rt::MapObj>();
    ASSERT_TRUE(readable && mipmaps);
    // The prefix replaces the mod's folder here, while the bare b.png below is placed in
    // data/core.
    EXPECT_TRUE(rt::toBool(readable->mapGet(rt::Dynamic("data/ui/a.png"))));
    EXPECT_TRUE(rt::toBool(mipmaps->mapGet(rt::Dynamic("data/core/b.png"))));
}

}  // namespace
}  // namespace datatest
