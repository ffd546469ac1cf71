// DeveloperConsole: the bug report.
#include <sys/utsname.h>

#include <string>

#include "platform/Http.h"
#include "quonda/app/Application.h"
#include "quonda/app/HttpAsync.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda {

namespace {

// Frames the head of the report, above the title and below the crash time.
constexpr const char* kRule = "--------------------------------------";
constexpr const char* kFile = "quonda/DeveloperConsoleReport.cpp";

// The line number is a parameter because __LINE__ has to be taken where the message is issued;
// inside this helper it would be the same for each message.
void traceReport(const std::string& text, int32_t line) {
    common::TraceOutput::trace(rt::Dynamic(rt::String(text)),
                               common::TraceOutput::position(kFile, line, DeveloperConsole::kClassName, "sendReport"));
}

// The system the program runs on, as the kernel names it ("Linux 6.1.0-13-amd64").
std::string operatingSystem() {
    utsname names{};
    if (uname(&names) != 0) return "unknown";
    return std::string(names.sysname) + " " + names.release;
}

// The bare system name for the "System" line, such as "Linux"; the "OS" line adds the kernel
// release to it.
std::string systemId() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.sysname) : "unknown";
}

// The version of the core data's description; before the data has loaded there is none.
std::string coreVersion() {
    // A missing map or entry gives "0.0.0", while an entry that is no ModInfo or has a null
    // version gives "null", which keeps the two cases apart in a report.
    rt::StringMap* descriptions = ModHandler::modInfo.get();
    const rt::String id = ModHandler::modNameToId(rt::String("core"));
    if (!descriptions || !descriptions->exists(id)) return "0.0.0";
    auto* core = descriptions->get(id).as<ModInfo>();
    return core && !core->version.isNull() ? core->version.str() : "null";
}

}  // namespace

std::string DeveloperConsole::reportText(const rt::Dynamic& error) {
    std::string r;
    r += std::string(kRule) + "\n";
    r += "Title: " + std::string(Application::getTitle().view()) + "\n";
    r += "System: " + systemId() + "\n";
    r += "Version: " + std::string(utfsafe(rt::String(coreVersion())).view()) + "\n";
    r += "OS: " + operatingSystem() + "\n";
    r += "Started: " + startDate() + "\n";
    r += "Crashed: " + localDateTime() + "\n";
    r += std::string(kRule) + "\n";
    r += "Error: " + std::string(utfsafe(string(error)).view()) + "\n";
    // No line feed here: each log line brings its own in front, so two lines read "Log:",
    // "\nfirst", "\nsecond".
    r += "Log:";
    // The console's constructor turns the waiting entries into rows and empties the list, so one
    // source is read: the rows if a console exists, otherwise the list.
    if (rt::Ref<DeveloperConsole> console = instance()) {
        console->addConsoleText(r);
    } else if (rt::Ref<rt::ArrayObj> waiting = items()) {
        for (const rt::Dynamic& entry : waiting->items) {
            const auto* item = entry.as<LogItem>();
            // Scripts can replace the list by name, so entries of another type are passed over.
            if (item && item->lines) {
                for (const rt::Dynamic& line : item->lines->items) r += "\n" + std::string(line.stringView());
            }
        }
    }
    return r;
}

void DeveloperConsole::sendReport(const rt::Dynamic& error) {
    const rt::String url = common::Settings::load(rt::String("settings"))->get(rt::String(REPORT_URL_KEY))->getString();
    // Checked before the report is built: without an address no text is gathered and no request is
    // made.
    if (url.view().empty()) {
        traceReport("No report address is set: the report was not sent.", __LINE__);
        return;
    }
    // Built before the next trace, so this call's "Sending report..." cannot appear in its own
    // log.
    const std::string report = reportText(error);
    traceReport("Sending report...", __LINE__);
    auto http = rt::make<platform::Http>(url);
    // Both callbacks are in place before the request is sent, and they capture nothing, so they do
    // not depend on the console or the error still existing.
    http->onData = rt::makeFunction(
        [](rt::Args) {
            traceReport("Report sent!", __LINE__);
            return rt::Dynamic();
        },
        1);
    http->onError = rt::makeFunction(
        [](rt::Args a) {
            // A call without arguments is reported as a null value instead of reading past the
            // end.
            traceReport("Failed to send: " + std::string(rt::toText(a.empty() ? rt::Dynamic() : a[0]).view()),
                        __LINE__);
            return rt::Dynamic();
        },
        1);
    http->setPostData(rt::String(report));
    // A 30-second connection time-out and compressed replies, sent as a POST.
    common::HttpAsync::send(http, true);
}

}  // namespace quonda
