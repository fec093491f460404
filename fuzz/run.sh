#!/usr/bin/env bash
# Fuzzes every target (or the targets named after SECONDS) with libFuzzer for
# SECONDS each (default 60), starting from the same seeds the tests replay.
# Builds the targets and the sample data with clang into build-fuzz.
#   fuzz/run.sh [SECONDS] [TARGET...]     e.g. fuzz/run.sh 30 pcx whole_mission
# RUVO_FUZZ_BUILD: the build folder (build-fuzz).
# RUVO_FUZZ_BUILD_TYPE: its CMake build type (RelWithDebInfo, the fastest
#   fuzzing; Debug builds in a fraction of the time, for a short check).
# RUVO_FUZZ_DATA: a build folder whose sample data (data, data-unpacked) the
#   targets run on and take their seeds from, instead of generating it here.
set -euo pipefail
secs="${1:-60}"
shift || true
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
b="${RUVO_FUZZ_BUILD:-$here/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$here" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE="${RUVO_FUZZ_BUILD_TYPE:-RelWithDebInfo}" \
  -DRUVO_SANITIZE=ON -DRUVO_LIBFUZZER=ON -DRUVO_TESTS=ON -DRUVO_BENCH=OFF >/dev/null
# Only what fuzzing needs: the targets named (or all of them) and the sample
# data of their seeds, or the links to another build's.
data=(sample_data)
if [ -n "${RUVO_FUZZ_DATA:-}" ]; then
  data=()
  for d in data data-unpacked; do
    [ -d "$RUVO_FUZZ_DATA/$d" ] || { echo "no sample data in $RUVO_FUZZ_DATA/$d" >&2; exit 1; }
    [ ! -e "$b/$d" ] || [ -L "$b/$d" ] || { echo "$b/$d is generated here: not replaced by a link" >&2; exit 1; }
    ln -sfn "$(cd "$RUVO_FUZZ_DATA/$d" && pwd)" "$b/$d"
  done
fi
if [ $# -gt 0 ]; then
  targets=()
  build=("${data[@]}")
  for name in "$@"; do
    [ -f "$here/fuzz/$name.cpp" ] || { echo "no fuzz target $name" >&2; exit 1; }
    targets+=("$b/fuzz/fuzz_$name")
    build+=("fuzz_$name")
  done
  cmake --build "$b" --target "${build[@]}"
else
  if [ ${#data[@]} -gt 0 ]; then
    cmake --build "$b" --target fuzz_all
  else
    # fuzz_all brings the sample data: every target without it.
    all=()
    for src in "$here"/fuzz/*.cpp; do all+=("fuzz_$(basename "$src" .cpp)"); done
    cmake --build "$b" --target "${all[@]}"
  fi
  targets=("$b"/fuzz/fuzz_*)
fi
# The sanitizers report and stop; libFuzzer keeps the input that did it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The script targets' dictionary: every word of the language (script/compile/words.h),
# the key names, and the numbers at the edges of what a statement can take
# (fuzz/script_numbers.dict), so that a mutation writes a statement whole.
dict="$b/fuzz-script.dict"
{
  grep -o '"[^"]*"' "$here/script/compile/words.h" | sort -u
  grep -o '"\(R\|KEY\)_[A-Z0-9_]*"' "$here/script/compile/keywords.cpp" | sort -u
  grep -v '^#' "$here/fuzz/script_numbers.dict"
} >"$dict"
script_target() {
  case "$1" in script_run | script_compiler | weapon_statements | whole_mission) return 0 ;; *) return 1 ;; esac
}
for exe in "${targets[@]}"; do
  [ -x "$exe" ] || { echo "no fuzz target $exe" >&2; exit 1; }
  name="$(basename "$exe")"; name="${name#fuzz_}"
  corpus="$b/fuzz-corpus/$name"; mkdir -p "$corpus"
  # libFuzzer only grows a corpus held in folders, so the seeds are copied in.
  [ -d "$here/fuzz/corpus/$name" ] && cp -r "$here/fuzz/corpus/$name/." "$corpus/"
  if [ -f "$here/fuzz/$name.seeds" ]; then
    while IFS= read -r line; do
      { [ -z "$line" ] || [[ "$line" == \#* ]]; } && continue
      for f in $b/$line; do [ -e "$f" ] && cp -r "$f" "$corpus/"; done
    done < "$here/fuzz/$name.seeds"
  fi
  extra=()
  script_target "$name" && extra+=(-dict="$dict")
  echo "== $name for ${secs}s"
  (cd "$b" && "$exe" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$b/fuzz-found-$name-" \
    "${extra[@]}" "$corpus")
done
