#pragma once

namespace rediv {

// One standard handle of a child that has not started yet: not set, the
// process-wide shared null device, or a descriptor the caller supplies.
struct ChildHandle {
    enum class Kind { Unset, SharedNull, Descriptor };
    Kind kind = Kind::Unset;
    int fd = -1;
    // True when the descriptor was opened for this child and is closed with it.
    bool owned = false;

    static ChildHandle descriptor(int fd) { return {Kind::Descriptor, fd, false}; }
    static ChildHandle sharedNull() { return {Kind::SharedNull, -1, false}; }
};

// The three standard handles of a child about to be started. Owned
// descriptors are closed when the object goes.
struct ChildStdio {
    ChildHandle input;
    ChildHandle output;
    ChildHandle error;

    ChildStdio() = default;
    ChildStdio(const ChildStdio&) = delete;
    ChildStdio& operator=(const ChildStdio&) = delete;
    ~ChildStdio();
};

namespace ChildIO {

// Gives every unusable handle (unset, or the shared null device) a fresh
// /dev/null descriptor of its own: read-only for input, write-only for the
// two outputs. A handle that cannot be opened is left as it was.
void fill(ChildStdio& stdio);

} // namespace ChildIO

} // namespace rediv
