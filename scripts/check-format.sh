#!/usr/bin/env bash
# Names the tracked C++ files that clang-format (with the project's
# .clang-format) would change, and exits non-zero when there are any.
# Usage: scripts/check-format.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is missing; run scripts/install-deps.sh" >&2
    exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} file(s) not formatted; run clang-format -i on:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: every tracked C++ file is formatted"
