#!/usr/bin/env bash
# Runs the Windows harness (LUMIVESK_WINDOWS_HARNESS) under Wine with the arguments given, so the
# Linux test program's harness cases can drive it (LUMIVESK_HARNESS names this script).
set -euo pipefail
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "${LUMIVESK_WINDOWS_HARNESS:?names the Windows lumivesk-harness.exe}" "$@"
