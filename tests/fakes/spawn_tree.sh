#!/bin/sh
# Stand-in for a tool that starts helpers of its own: a child that starts a
# grandchild, both sleeping. Writes "child PID" and "grandchild PID" lines to
# the file named by $1, then sleeps until killed.
out=$1
sh -c 'sleep 300 & echo "grandchild $!" >> "$1"; wait' sh "$out" &
echo "child $!" >> "$out"
sleep 300 &
wait
