#!/usr/bin/env bash
# Runs one Windows program under Wine in the environment that the test
# command prepared (display, prefix).
exec wine "$@"
