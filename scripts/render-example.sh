#!/usr/bin/env bash
# Builds Vorlin and renders the example page with the command-line renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
"$build/bin/vorlin" render --template-dir "$root/examples/site" \
    --context "$root/examples/site/context.json" page.html
