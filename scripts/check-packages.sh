#!/usr/bin/env bash
# Builds the Debian packages, unpacks them into a scratch root and checks
# that they work from there: find_package(Vorlin), pkg-config and the tool.
# Usage: scripts/check-packages.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-package"}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
    cat "$build/cpack.log" >&2; exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for deb in "$build"/*.deb; do
    echo "package: $(dpkg-deb -f "$deb" Package) depends on: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -x "$deb" "$scratch/root"
done
usr="$scratch/root/usr"
libdir=$(cd "$usr/lib" && ls -d */ | grep -v vorlin | head -n 1)
libdir="$usr/lib/${libdir%/}"
# The unpacked library looks for its plugins under /usr; point it at the
# unpacked ones the way an application's library path would.
export QT_PLUGIN_PATH="$libdir/vorlin/plugins"

cmake -S "$root/tests/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$usr" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer"
echo "find_package(Vorlin): consumer passed"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
g++ -std=c++17 -o "$scratch/consumer-pc" "$root/tests/consumer/main.cpp" \
    $(pkg-config --cflags --libs vorlin) -Wl,-rpath,"$libdir"
"$scratch/consumer-pc"
echo "pkg-config vorlin: consumer passed"

printf 'Hello {{ name|upper }}' > "$scratch/page.html"
out=$(LD_LIBRARY_PATH="$libdir" "$usr/bin/vorlin" render --set 'name="<qt>"' "$scratch/page.html")
[ "$out" = "Hello &lt;QT&gt;" ] || { echo "vorlin render printed: $out" >&2; exit 1; }
version=$(LD_LIBRARY_PATH="$libdir" "$usr/bin/vorlin" --version)
echo "vorlin render: passed ($version)"
