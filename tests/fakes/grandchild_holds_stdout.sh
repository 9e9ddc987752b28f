#!/bin/sh
# Stand-in for a tool that leaves a helper behind: the helper inherits our
# standard output and keeps it open long after we exit. Its pid goes to $1.
sleep 30 &
echo $! > "$1"
echo parent-done
exit 0
