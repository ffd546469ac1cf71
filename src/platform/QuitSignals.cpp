#include "platform/QuitSignals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace platform {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

struct sigaction handlersBefore[2];
struct sigaction ourHandler;
bool quitHandlersOn = false;
std::atomic<int64_t> lastFrameEnd{0};
std::atomic<int> quitSignalsSeen{0};

// Monotonic nanoseconds; clock_gettime may be called from a signal handler.
int64_t monotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int quitSlotOf(int signal) {
    return signal == SIGTERM ? 0 : 1;
}

// Hands the signal to the handler that was there before (the window system's, which turns it
// into a quit request).
void passOnQuitSignal(int signal, siginfo_t* info, void* context) {
    const struct sigaction& before = handlersBefore[quitSlotOf(signal)];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler == SIG_DFL) {
        _exit(128 + signal);
    } else if (before.sa_handler != SIG_IGN && before.sa_handler) {
        before.sa_handler(signal);
    }
}

void onQuitSignal(int signal, siginfo_t* info, void* context) {
    const bool stuck =
        monotonicNanoseconds() - lastFrameEnd.load() > int64_t(QuitSignals::kStuckSeconds) * 1000000000;
    if (quitSignalsSeen.fetch_add(1) > 0 || stuck) _exit(128 + signal);
    passOnQuitSignal(signal, info, context);
    // The window system's handler puts itself back in place as it runs, which would leave
    // the second signal to it alone: take the place back.
    sigaction(signal, &ourHandler, nullptr);
}

}  // namespace

void QuitSignals::install() {
    if (quitHandlersOn) return;
    quitSignalsSeen = 0;
    frameEnded();
    ourHandler = {};
    ourHandler.sa_sigaction = &onQuitSignal;
    ourHandler.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ourHandler.sa_mask);
    for (int signal : kQuitSignals) sigaction(signal, &ourHandler, &handlersBefore[quitSlotOf(signal)]);
    quitHandlersOn = true;
}

void QuitSignals::uninstall() {
    if (!quitHandlersOn) return;
    for (int signal : kQuitSignals) sigaction(signal, &handlersBefore[quitSlotOf(signal)], nullptr);
    quitHandlersOn = false;
}

void QuitSignals::frameEnded() {
    lastFrameEnd.store(monotonicNanoseconds());
}

}  // namespace platform
