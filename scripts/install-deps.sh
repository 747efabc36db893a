#!/usr/bin/env bash
# Installs the build dependencies on Debian 12. Safe to run again: packages
# already present are skipped.
set -euo pipefail

packages=(
    cmake g++ make pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-l10n-tools
    qt6-tools-dev qt6-tools-dev-tools
    # The HTTP server's CMake package needs the WebSockets one, which Debian
    # does not pull in; the browser runs the preview server's end-to-end test.
    qt6-httpserver-dev qt6-websockets-dev chromium
    clang-14 libclang-rt-14-dev
    doxygen
    # scripts/check-format.sh
    clang-format
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
