#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and opens the sample file (or the files
# named as arguments) in Rastelo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "No display here: run it on a virtual one with 'xvfb-run -a build/rastelo samples/demo.bin' (apt-get install xvfb)."
    exit 1
fi
exec build/rastelo "${@:-samples/demo.bin}"
