#!/bin/sh
# Runs the command and prints its exit code after its output, for tests that match the whole output.
"$@"
echo "exit=$?"
