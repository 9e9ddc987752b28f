#include "platform/child_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace rediv {

namespace {

void closeOwned(ChildHandle& handle) {
    if (handle.owned && handle.fd >= 0)
        ::close(handle.fd);
    handle.owned = false;
}

void fillOne(ChildHandle& handle, int flags) {
    if (handle.kind == ChildHandle::Kind::Descriptor)
        return;
    // Close-on-exec: the spawn's own dup2 gives the child its copy, nothing else
    // may inherit it.
    int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0)
        return;
    handle = {ChildHandle::Kind::Descriptor, fd, true};
}

} // namespace

ChildStdio::~ChildStdio() {
    closeOwned(input);
    closeOwned(output);
    closeOwned(error);
}

namespace ChildIO {

void fill(ChildStdio& stdio) {
    fillOne(stdio.input, O_RDONLY);
    fillOne(stdio.output, O_WRONLY);
    fillOne(stdio.error, O_WRONLY);
}

} // namespace ChildIO

} // namespace rediv
