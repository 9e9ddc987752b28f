// Stand-in for a core process that logs: writes one line with a two-line
// message and the entry of a failed child through the developer log, waits
// for the queue, and exits. Its arguments only shape whether it counts as a
// helper process ("--mcp..." after the program path).
#include "runtime/dev_log.h"
#include "runtime/dev_tail.h"

int main() {
    rediv::DevLog::log(rediv::DevLog::Level::warn, "test", "first\nsecond", std::string_view("OPENAI_API_KEY=abcdefgh"));
    rediv::DevTail tail;
    tail.feed("boom\n");
    rediv::DevLog::process("tool", "/bin/false", {"a b"}, std::nullopt, 1, 0.25, &tail);
    rediv::DevLog::drain();
    return 0;
}
