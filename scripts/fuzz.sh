#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Crashes, leaks, sanitizer reports and slow inputs (over 10 s) fail the run;
# the failing input is left in build-fuzz/findings/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_template fuzz_template_smarttrim fuzz_filterexpression fuzz_smartsplit fuzz_jsoncontext fuzz_messages)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVORLIN_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_PLUGIN_PATH="$build/lib/vorlin/plugins"

# The leak checker itself can crash while it stops the process's threads at
# exit ("Tracer caught signal"), seen once on a heavily loaded machine: that
# is a failure of the tool, not a finding, and the target runs once more.
checker_crashed() {
    grep -q "LeakSanitizer has encountered a fatal error" "$1" \
        && ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:" "$1"
}

run_target() {
    "$build/bin/$1" "$2" "$root/fuzz/corpus/$1" \
        -dict="$root/fuzz/vorlin.dict" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len=4096 -artifact_prefix="$3/" -print_final_stats=1 \
        2>"$3/log.txt"
}

status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target for ${seconds}s"
    ran=0
    run_target "$target" "$corpus" "$findings" || ran=$?
    if [ "$ran" -ne 0 ] && checker_crashed "$findings/log.txt"; then
        echo "$target: the leak checker crashed at exit; running the target again"
        ran=0
        run_target "$target" "$corpus" "$findings" || ran=$?
    fi
    if [ "$ran" -ne 0 ]; then
        tail -n 60 "$findings/log.txt"
        echo "$target: finding saved in $findings"
        status=1
    else
        grep -E '^stat::number_of_executed_units' "$findings/log.txt" || true
    fi
done
exit $status
