#include "platform/child_io.h"

#include <fcntl.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

int accessMode(int fd) { return ::fcntl(fd, F_GETFL) & O_ACCMODE; }

TEST(ChildIO, FillsUnsetInputAndKeepsAPipe) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    {
        ChildStdio stdio;
        stdio.output = ChildHandle::descriptor(pipeFds[1]);
        ChildIO::fill(stdio);
        EXPECT_EQ(stdio.output.fd, pipeFds[1]);
        EXPECT_FALSE(stdio.output.owned);
        ASSERT_EQ(stdio.input.kind, ChildHandle::Kind::Descriptor);
        EXPECT_EQ(accessMode(stdio.input.fd), O_RDONLY);
        EXPECT_EQ(accessMode(stdio.error.fd), O_WRONLY);
    }
    // The caller's pipe outlives the child's handles.
    EXPECT_NE(::fcntl(pipeFds[1], F_GETFD), -1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(ChildIO, SharedNullGetsThreeFreshHandles) {
    ChildStdio stdio;
    stdio.input = stdio.output = stdio.error = ChildHandle::sharedNull();
    ChildIO::fill(stdio);
    EXPECT_EQ(accessMode(stdio.input.fd), O_RDONLY);
    EXPECT_EQ(accessMode(stdio.output.fd), O_WRONLY);
    EXPECT_EQ(accessMode(stdio.error.fd), O_WRONLY);
    EXPECT_NE(stdio.output.fd, stdio.error.fd);
    EXPECT_TRUE(::fcntl(stdio.error.fd, F_GETFD) & FD_CLOEXEC);
}

} // namespace
} // namespace rediv
