#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing Rastelo needs from Debian's packages,
# only where something is missing, with sudo only when not root.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev zlib1g-dev libgtest-dev libbenchmark-dev fonts-dejavu-core imagemagick desktop-file-utils dpkg-dev dasm cc65 acme 64tass xxd bsdextrautils stella xvfb xdotool)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
