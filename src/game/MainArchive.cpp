// Main: saves exported to and imported from text files, mod archives unpacked into the
// import folder, and files dropped on the window. Everything here reads files players got
// from elsewhere, so every size is bounded and every path stays inside its folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/Main.h"
#include "game/ZipArchive.h"
#include "game/ZipEntry.h"
#include "platform/Storage.h"
#include "platform/Xml.h"
#include "quonda/adv/FileUtils.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/MutableTemplateStatic.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Prompt.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/state/GameState.h"

extern char** environ;

namespace game {

namespace {

namespace fs = std::filesystem;

// A save text is one line of Base64; the largest save record is 16 MiB, whose text is
// under 22.4 MiB. Anything longer is no save, and is not read into memory.
constexpr uint64_t kMaxSaveText = uint64_t(32) << 20;
// Names tried before an export gives up (slot3.tvs, slot3_2.tvs ...).
constexpr int kMaxExportNames = 10000;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The folder that holds data/: relative paths of the data loader start there, and the
// import folders and exported saves live beside it.
fs::path rootFolder() {
    return quonda::data::ModHandler::folderBase.empty() ? fs::path(".") : quonda::data::ModHandler::folderBase;
}

rt::Dynamic rootContainer() {
    rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
    return app ? app->getRootContainer() : rt::Dynamic();
}

void showNotice(const char* section, const char* id) {
    Main::notice(rootContainer(), rt::String(section), rt::String(id));
}

std::string errorText() {
    return rt::toText(rt::currentErrorValue()).str();
}

// Undoes "%XX" escapes; a "%" not followed by two hex digits stays as it is.
std::string urlDecode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size() && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
            out += static_cast<char>(hex(in[i + 1]) * 16 + hex(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

std::string_view trimSpace(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool isModArchive(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".zip") == 0;
}

// The whole of a save text file (checked by importRefusal first), refused when it grows
// larger than any save can be.
std::string readSaveText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) rt::throwError("Cannot read " + path);
    std::string text;
    std::array<char, 64 * 1024> buffer;
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        text.append(buffer.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxSaveText) rt::throwError("Save file too large: " + path);
    }
    if (in.bad()) rt::throwError("Cannot read " + path);
    return text;
}

// The mod's name from its description: the text of the last "name" child of the root.
rt::String modName(const std::string& xmlText) {
    rt::Ref<platform::Xml> doc = platform::Xml::parse(rt::String(xmlText));
    rt::Ref<platform::Xml> root = doc->firstElement();
    if (!root) rt::throwError("mod.xml has no root element");
    rt::String name;
    const rt::Dynamic all = root->elementsNamed(rt::String("name"));
    auto* names = all.as<rt::ArrayObj>();
    for (size_t i = 0; names && i < names->items.size(); ++i) {
        auto* element = names->items[i].as<platform::Xml>();
        if (!element) continue;
        rt::Ref<platform::Xml> text = rt::checkNotNull(element->firstChild());
        name = quonda::common::Lang::escape(text->get_nodeValue());
    }
    if (name.isNull()) rt::throwError("No mod name defined.");
    return name;
}

void reportModFailure() {
    const rt::Dynamic value = rt::currentErrorValue();
    Main::traceLine("Import Mod Fail: " + rt::toText(value).str(), "importZip", __LINE__);
    showNotice("mods", "bad_mod");
    // The failure's own text ends the notice's line on the terminal, as a sentence.
    std::string reason = rt::toText(value).str();
    if (!reason.empty() && reason.back() != '.') reason += '.';
    Main::lastNoticeReason = reason;
    quonda::common::Utils::printExceptionTrace(value);
}

// Runs a step of the mod import later (after a question), with the import's own reporting.
rt::Dynamic guardedModStep(std::function<void()> step) {
    return rt::makeFunction(
        [step = std::move(step)](rt::Args) {
            try {
                step();
            } catch (...) {
                reportModFailure();
            }
            return rt::Dynamic();
        },
        0);
}

// A new folder "import/XXXXXXXX" (eight upper-case hex digits of a random number), made
// here: mkdir fails on any name that exists, so no earlier import is ever reused.
std::string makeImportFolder() {
    const fs::path root = rootFolder();
    std::error_code ec;
    // Followed, a link would put the mod wherever it points.
    if (fs::is_symlink(fs::symlink_status(root / quonda::adv::FileUtils::IMPORT_ROOT, ec)))
        rt::throwError(std::string("Cannot import into ") + quonda::adv::FileUtils::IMPORT_ROOT +
                       ": it is a symbolic link");
    fs::create_directories(root / quonda::adv::FileUtils::IMPORT_ROOT, ec);
    std::random_device device;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const uint32_t r = device();
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08X", r);
        const std::string folder = std::string(quonda::adv::FileUtils::IMPORT_ROOT) + "/" + digits;
        if (::mkdir((root / folder).c_str(), 0755) == 0) return folder;
        if (errno != EEXIST) rt::throwError("Cannot create " + folder + ": " + std::strerror(errno));
    }
    rt::throwError("No free import folder");
}

// The folder of an import, from the root: only a folder strictly inside "import/", reached
// through no link, is ever touched.
fs::path importFolderPath(const std::string& target) {
    const std::string clean = ZipArchive::safePath(target);
    const std::string prefix = std::string(quonda::adv::FileUtils::IMPORT_ROOT) + "/";
    if (clean != target || clean.compare(0, prefix.size(), prefix) != 0 || clean.size() == prefix.size())
        rt::throwError("Not an import folder: " + target);
    fs::path walked = rootFolder();
    std::error_code ec;
    for (const fs::path& part : fs::path(clean)) {
        walked /= part;
        const fs::file_status status = fs::symlink_status(walked, ec);
        if (ec || fs::is_symlink(status) || !fs::is_directory(status))
            rt::throwError("Not an import folder: " + target);
    }
    return walked;
}

// Empties the folder of an earlier import, keeping the folder; links inside are removed as
// links, never followed.
void emptyImportFolder(const std::string& target) {
    const fs::path walked = importFolderPath(target);
    std::error_code ec;
    std::vector<fs::path> inside;
    for (const fs::directory_entry& entry : fs::directory_iterator(walked, ec)) inside.push_back(entry.path());
    if (ec) rt::throwError("Cannot list " + target + ": " + ec.message());
    for (const fs::path& p : inside) {
        fs::remove_all(p, ec);
        if (ec) rt::throwError("Cannot delete " + p.string() + ": " + ec.message());
    }
}

// Removes the folder of an import the data load refused: kept, it would be refused again at
// every start. A folder that is not an import's is left alone.
void removeRefusedImport(const rt::String& folder) {
    try {
        std::error_code ec;
        fs::remove_all(importFolderPath(folder.str()), ec);
        if (ec) Main::traceLine("Cannot delete " + folder.str() + ": " + ec.message(), "doImportMod", __LINE__);
    } catch (const rt::ScriptException&) {
    }
}

// The notice names the mod. Its name is outside input: it goes in as a value, not as part of a
// title (where braces or ">>" would be read), and escaped, since the notice is shown as markup.
rt::Dynamic importNoticeText(const rt::String& name) {
    const rt::String section("mods"), id("import_mod");
    if (!quonda::common::Lang::hasText(section, id)) return {};
    auto values = rt::make<rt::StringMap>();
    values->set(rt::String("{modname}"), rt::Dynamic(quonda::text::TextFormat::escapeMarkup(name)));
    auto filled = rt::make<quonda::common::mutable_::MutableTemplateStatic>(
        quonda::common::Lang::getText(section, id).asRef<quonda::common::mutable_::Mutable>(), values);
    // Its text form stays the title the localisation would have made, as notices are logged.
    filled->string_ = rt::String("mods.import_mod{modname:" + name.str() + "}");
    return rt::Dynamic(filled);
}

void showModNotice(const rt::String& folder) {
    rt::Ref<quonda::data::ModInfo> mod = quonda::data::ModHandler::getModFromPath(folder);
    if (!mod) {
        removeRefusedImport(folder);
        showNotice("mods", "bad_mod");
        Main::lastNoticeReason = "The data loader did not take its mod.xml as a mod.";
        return;
    }
    const rt::Dynamic text = importNoticeText(mod->name);
    // Counted as the game's other notices are; its text carries the mod's name.
    Main::lastNotice = "import_mod";
    Main::lastNoticeText = text.isNull() ? Main::lastNotice : Main::wordsOf(text);
    ++Main::noticeCount;
    Main::traceLine("Notice: " + rt::toText(text).str(), "doImportMod", __LINE__);
    Main::noticePopup(rootContainer(), text);
}

}  // namespace

// ---- the save text ----------------------------------------------------------------------

rt::String Main::encodeSave(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += two ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return rt::String(out);
}

std::vector<uint8_t> Main::decodeSave(const rt::String& text) {
    std::string_view s = text.view();
    while (!s.empty() && s.back() == '=') s.remove_suffix(1);
    std::vector<uint8_t> out;
    out.reserve(s.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        const int d = base64Digit(c);
        if (d < 0) rt::throwError("Invalid base64 character");
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

// ---- export -------------------------------------------------------------------------------

std::string Main::writeExport(const std::string& folder, const rt::String& id, const std::string& text) {
    for (int n = 1; n <= kMaxExportNames; ++n) {
        const std::string name = id.str() + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".tvs";
        const std::string path = (fs::path(folder) / name).string();
        // Exclusive: a file of that name, or a link, is never written over.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            rt::throwError("Cannot create " + path + ": " + std::strerror(errno));
        }
        std::string_view rest(text);
        while (!rest.empty()) {
            const ssize_t w = ::write(fd, rest.data(), rest.size());
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                const std::string why = std::strerror(errno);
                ::close(fd);
                ::unlink(path.c_str());
                rt::throwError("Cannot write " + path + ": " + why);
            }
            rest.remove_prefix(static_cast<size_t>(w));
        }
        if (::close(fd) != 0) {
            const std::string why = std::strerror(errno);
            ::unlink(path.c_str());
            rt::throwError("Cannot write " + path + ": " + why);
        }
        return path;
    }
    rt::throwError("No free export name for " + id.str());
}

void Main::revealFolder(const std::string& folder) {
    // Nothing to show on a machine without a display (and tests run there).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool headless = (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) ||
                          (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"));
    if (headless) return;
    // An argument list, no shell: the folder's name is never read as a command.
    std::string arg = folder;
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        traceLine("Export Fail: cannot start xdg-open: " + std::string(std::strerror(rc)), "revealFolder", __LINE__);
        return;
    }
    // Reaped off the main thread: the browser may take its time.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

rt::String Main::exportFile(int32_t slot) {
    const rt::String id = slotToId(rt::Dynamic(slot));
    rt::Ref<quonda::common::Bytes> bytes = saves ? getSave(id) : nullptr;
    if (!bytes) {
        showNotice("common", "export_fail");
        return rt::String();
    }
    try {
        // Beside the saves in the home folder: the game's own folder may be read-only (an
        // installed game) or a source tree.
        const std::string folder = platform::Storage::folder();
        std::error_code made;
        fs::create_directories(folder, made);
        const std::string path = writeExport(folder, id, encodeSave(bytes->data).str());
        revealFolder(fs::absolute(folder).lexically_normal().string());
        return rt::String(fs::path(path).filename().string());
    } catch (...) {
        traceLine("Export Fail: " + errorText(), "exportFile", __LINE__);
        showNotice("common", "export_fail");
        return rt::String();
    }
}

// ---- save import and dropped files ----------------------------------------------------------

void Main::importFile(const rt::String& text) {
    std::vector<uint8_t> bytes = decodeSave(text);
    rt::Ref<world::GameState> state = loadState(rt::make<quonda::common::Bytes>(std::move(bytes)), true);
    if (!state) {
        showNotice("common", "import_fail");
        return;
    }
    // The adaptive controls follow whichever device the player takes up.
    const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    setState(state, rt::makeArray({hub ? rt::Dynamic(hub->adaptive) : rt::Dynamic()}));
}

std::string Main::importRefusal(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "Cannot read " + path;
    if (!fs::is_regular_file(status)) return "Cannot read " + path + ": not a regular file";
    const uintmax_t size = fs::file_size(path, ec);
    const bool archive = isModArchive(path);
    if (ec) return "Cannot read " + path;
    if (size > (archive ? ZipArchive::Limits{}.totalBytes : kMaxSaveText))
        return (archive ? "Mod archive too large: " : "Save file too large: ") + path;
    return {};
}

void Main::dropFile(const rt::String& path) {
    if (!isTitleScreen()) {
        showNotice("common", "import_save");
        return;
    }
    try {
        const std::string file(trimSpace(urlDecode(path.view())));
        if (const std::string refused = importRefusal(file); !refused.empty()) rt::throwError(refused);
        const rt::Dynamic container = rootContainer();
        rt::Dynamic work;
        if (isModArchive(file)) {
            work = rt::makeFunction(
                [file](rt::Args) {
                    importZip(rt::String(file));
                    return rt::Dynamic();
                },
                0);
        } else {
            const rt::String text(readSaveText(file));
            // The import may run later, once the windows have closed, where this handler no
            // longer is: it reports its own failure.
            work = rt::makeFunction(
                [text](rt::Args) {
                    try {
                        importFile(text);
                    } catch (...) {
                        traceLine("Import Fail: " + errorText(), "dropFile", __LINE__);
                        showNotice("common", "import_fail");
                    }
                    return rt::Dynamic();
                },
                0);
        }
        if (auto* c = container.as<quonda::ui::Container>())
            c->closeWindows(work);
        else
            rt::call(work, {});
    } catch (...) {
        traceLine("Import Fail: " + errorText(), "dropFile", __LINE__);
        showNotice("common", "import_fail");
    }
}

// ---- mod archives ---------------------------------------------------------------------------

rt::Ref<ZipEntry> Main::getModFile(const rt::Ref<ZipArchive>& entries) {
    rt::checkNotNull(entries.get());
    for (const rt::Dynamic& v : entries->entries->items)
        if (auto* e = v.as<ZipEntry>(); e && e->fileName.view() == "mod.xml") return rt::Ref<ZipEntry>(e);
    return nullptr;
}

void Main::importZip(const rt::String& path) {
    try {
        rt::Ref<ZipArchive> archive = ZipArchive::open(path.str());
        rt::Ref<ZipEntry> modFile = getModFile(archive);
        if (!modFile || !modFile->hasData()) {
            showNotice("mods", "bad_mod");
            Main::lastNoticeReason = modFile ? "Its mod.xml is empty." : "The archive holds no mod.xml at its top.";
            return;
        }
        const rt::String name = modName(archive->read(*modFile));
        rt::Ref<quonda::data::ModInfo> known =
            quonda::data::ModHandler::modInfo
                ? rt::Ref<quonda::data::ModInfo>(
                      quonda::data::ModHandler::modInfo->get(quonda::data::ModHandler::modNameToId(name))
                          .as<quonda::data::ModInfo>())
                : nullptr;
        const std::string importPrefix = std::string(quonda::adv::FileUtils::IMPORT_ROOT) + "/";
        if (known && known->path.view().substr(0, importPrefix.size()) == importPrefix) {
            const rt::String folder = known->path;
            const rt::Dynamic yes = guardedModStep([archive, folder] { doImportMod(archive, folder); });
            const rt::Dynamic no = guardedModStep([archive] { doImportMod(archive, rt::String()); });
            const rt::Dynamic container = rootContainer();
            auto* c = container.as<quonda::ui::Container>();
            if (!c) {
                // No screen to ask on (a run without windows): import beside the old one.
                rt::call(no, {});
                return;
            }
            const rt::Dynamic question = quonda::common::Lang::getText(rt::String("mods"), rt::String("replace_mod"));
            c->addDisplay(
                rt::Dynamic(rt::make<quonda::ui::Prompt>(rt::Ref<quonda::ui::Container>(c), question, yes, no)), 2);
            return;
        }
        doImportMod(archive, rt::String());
    } catch (...) {
        reportModFailure();
    }
}

void Main::doImportMod(const rt::Ref<ZipArchive>& entries, const rt::String& folder) {
    rt::checkNotNull(entries.get());
    std::string target;
    if (folder.isNull()) {
        target = makeImportFolder();
        try {
            entries->extractTo((rootFolder() / target).string());
        } catch (...) {
            // Half an archive would load as a broken mod at every start.
            std::error_code ec;
            fs::remove_all(rootFolder() / target, ec);
            throw;
        }
    } else {
        target = folder.str();
        emptyImportFolder(target);
        entries->extractTo((rootFolder() / target).string());
    }
    if (rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance()) app->createPreloader();
    quonda::common::Assets::requests = 0;
    quonda::common::Assets::requests_complete = 0;
    quonda::common::Assets::onRequestComplete = rt::Dynamic();
    const rt::String loaded(target);
    quonda::data::ModHandler::reloadData(
        settings, rt::makeFunction(
                      [loaded](rt::Args) {
                          rt::Ref<Main> self =
                              rt::Ref<Main>(dynamic_cast<Main*>(quonda::app::Application::getInstance().get()));
                          if (self) self->titleScreen();
                          showModNotice(loaded);
                          return rt::Dynamic();
                      },
                      0));
}

void Main::reflectArchive(rt::ClassBuilder<Main>& c) {
    c.staticMethod("exportFile", &Main::exportFile)
        .staticMethod("importFile", &Main::importFile)
        .staticMethod("dropFile", &Main::dropFile)
        .staticMethod("importZip", &Main::importZip)
        .staticMethod("doImportMod", &Main::doImportMod)
        .staticMethod("getModFile", &Main::getModFile);
}

}  // namespace game
