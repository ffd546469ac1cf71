#include "platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int reportPipe = -1;

// Stands in for the window system's handler, which turns the signal into a quit request and,
// as the window system's does, puts itself back in place.
void quitRequest(int) {
    signal(SIGTERM, &quitRequest);
    const char q = 'q';
    [[maybe_unused]] ssize_t n = write(reportPipe, &q, 1);
}

char readOne(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : 0;
}

// Forks a child with the window system's stand-in handler and the quit-signal handler over
// it, which waits `idle` seconds without a frame, reports 'r' on the pipe and then waits for
// signals for ever. Returns the child's id to the parent (-1 when fork failed).
pid_t startStuckChild(int fds[2], unsigned idle) {
    const pid_t child = fork();
    if (child != 0) {
        close(fds[1]);
        return child;
    }
    reportPipe = fds[1];
    struct sigaction before{};
    before.sa_handler = &quitRequest;
    sigemptyset(&before.sa_mask);
    sigaction(SIGTERM, &before, nullptr);
    platform::QuitSignals::install();
    if (idle > 0) sleep(idle);
    const char ready = 'r';
    [[maybe_unused]] ssize_t n = write(fds[1], &ready, 1);
    for (;;) pause();
}

// Waits for the child and checks it ended itself with 128 + SIGTERM.
void expectEndedBySigterm(pid_t child) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// A child whose main thread never returns to its frame loop: the first SIGTERM still reaches
// the window system's handler, the second ends the process with 128 + the signal.
TEST(QuitSignalsTest, ASecondSignalEndsAProcessStuckOutsideItsFrames) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = startStuckChild(fds, 0);
    ASSERT_GE(child, 0);
    EXPECT_EQ(readOne(fds[0]), 'r');
    kill(child, SIGTERM);
    EXPECT_EQ(readOne(fds[0]), 'q');
    kill(child, SIGTERM);
    expectEndedBySigterm(child);
    close(fds[0]);
}

// A child that ends no frame for longer than the stuck bound: its first signal ends it at
// once, and the window system's handler never sees it.
TEST(QuitSignalsTest, AFirstSignalEndsAProcessWhoseLastFrameIsLongPast) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = startStuckChild(fds, platform::QuitSignals::kStuckSeconds + 1);
    ASSERT_GE(child, 0);
    EXPECT_EQ(readOne(fds[0]), 'r');
    kill(child, SIGTERM);
    expectEndedBySigterm(child);
    // The pipe holds nothing more: the quit request was never made.
    EXPECT_EQ(readOne(fds[0]), 0);
    close(fds[0]);
}

}  // namespace
