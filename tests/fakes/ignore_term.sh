#!/bin/sh
# Stand-in for a tool that ignores the polite stop: only SIGKILL ends it.
trap '' TERM
echo ready
while :; do sleep 0.05; done
