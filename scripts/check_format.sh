#!/usr/bin/env bash
# Fails, naming the files, when a tracked C or C++ file (or an included .inc)
# differs from what clang-format makes of it with the tree's .clang-format files.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)" >&2; exit 1; }
report=$(git ls-files '*.cpp' '*.h' '*.c' '*.inc' | xargs -P"$(nproc)" -n20 clang-format --dry-run -Werror 2>&1 || true)
bad=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ -n "$bad" ]; then
  echo "not formatted (run clang-format -i on them):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "every file is formatted"
