// What the program's end on a lost display does to writes: a write to a
// connection whose other end closed fails with EPIPE rather than ending the
// process on SIGPIPE without a word.
#include "Platform/Display.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(DisplayLoss, AWriteToAClosedConnectionFailsInsteadOfEndingTheProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AfxEndOnDisplayLoss();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            _exit(2);
        close(ends[1]);
        const bool failed = write(ends[0], "x", 1) < 0 && errno == EPIPE;
        _exit(failed ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}
