#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/SystemOptions.h"

namespace platform {

class Backend;
class Framebuffer;
class Window;

// The platform's entry: starts the window and GPU, drives the frame loop and tells the
// time. There is one system per process; every call belongs to the main thread.
class System {
public:
    using FramesListener = std::function<void(std::span<Framebuffer* const> framebuffers)>;

    // Starts the back end named by the options, opens window 0 and then calls ready with
    // it. Throws std::runtime_error when the window or the GPU context cannot be made,
    // std::logic_error when the system already runs.
    static void start(const SystemOptions& options, const std::function<void(Window&)>& ready = {});
    static bool isRunning();

    // Listeners are called once per frame in the order they were added.
    static void notifyOnFrames(FramesListener listener);
    // Called once, after the current frame has been presented: a frame listener learns so
    // when the picture it drew is on the screen.
    static void afterPresent(std::function<void()> once);
    // The clipboard requests: cut and copy answer the text to put on the clipboard,
    // paste receives the clipboard's text. The shortcuts Ctrl+X, Ctrl+C and Ctrl+V of the
    // back end reach them through the three send calls below. One set of callbacks at a
    // time; a later call replaces the earlier one.
    using ClipboardOut = std::function<std::string()>;
    using ClipboardIn = std::function<void(const std::string& text)>;
    static void notifyOnCutCopyPaste(ClipboardOut cut, ClipboardOut copy, ClipboardIn paste);
    static void sendCutEvent();
    static void sendCopyEvent();
    static void sendPasteEvent();
    // Files dropped on the window: the listener receives each one's path (UTF-8) as the
    // system gives it; nothing is read here. One listener at a time; a later call replaces
    // the earlier one. The back ends deliver drops through sendDropFilesEvent from their
    // event loop; an empty path is not delivered.
    using DropFilesListener = std::function<void(const std::string& path)>;
    static void notifyOnDropFiles(DropFilesListener listener);
    static void sendDropFilesEvent(const std::string& path);
    // Called by shutdown, before the window goes away.
    static void notifyOnShutdown(std::function<void()> listener);
    // The window gaining (foreground) or losing (background) the input focus. One pair of
    // listeners at a time; a later call replaces the earlier one. The back ends deliver
    // the changes through sendFocusEvent from their event loop.
    static void notifyOnFocus(std::function<void()> foreground, std::function<void()> background);
    static void sendFocusEvent(bool focused);

    // Seconds since start, monotonic; 0 while the system is not running.
    static double get_time();

    // Runs frames until the user quits, stop is called, or maxFrames frames have run
    // (0: no limit). Returns the number of frames run. An exception thrown by a frame
    // listener leaves run and reaches the caller, which still calls shutdown; a script
    // error goes to the script-error handler when one is set, and the frames go on.
    static int run(int maxFrames = 0);
    // Called inside the catch block of a script error (rt::ScriptException) that reached
    // the frame loop from a worker's completion, a due task or a frame listener: a script's
    // callback the engine called when no script was running. It reports the error; the
    // frame loop goes on with the rest of that frame. Without one, the error leaves run.
    static void onScriptError(std::function<void()> handler);
    // Ends run after the current frame.
    static void stop();
    // Notifies the shutdown listeners, then closes the window and releases the GPU
    // context. Does nothing when the system is not running.
    static void shutdown();

    // The back end serving the calls, or null when the system is not running.
    static Backend* backend();
};

}  // namespace platform
