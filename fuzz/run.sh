#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each in turn for SECONDS
# seconds, then prints its executions, corpus and findings.
#
#   fuzz/run.sh SECONDS [TARGET...]     (default: every target)
#
# The run works on a copy of fuzz/corpus/<target>/ under the build folder
# (BUILD_FUZZ, default build-fuzz), which keeps growing from run to run;
# the committed seeds stay as they are. Crashes and slow inputs land in
# <build>/fuzz-work/<target>/artifacts/, wave files that decode beyond the
# harness's cap in <build>/fuzz-work/fuzz_mci_wave/decode-cap-*. Exits
# non-zero if a target failed.
#
# With FUZZ_KEEP=1, the inputs of the run that reach code the committed
# seeds do not are merged into fuzz/corpus/<target>/, to be committed:
# every build replays that folder as a test. A crash is not merged; copy it
# there by hand together with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
# Default: every target, one per seed folder.
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
build=${BUILD_FUZZ:-build-fuzz}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBLEND_FUZZ=ON -DBLEND_BENCH=OFF
else
  cmake -S . -B "$build" -DBLEND_FUZZ=ON -DBLEND_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
bin="$(cd "$build" && pwd)/bin"

status=0
summary=()
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  for seed in "fuzz/corpus/$target/"*; do
    [ -e "$work/corpus/${seed##*/}" ] || cp "$seed" "$work/corpus/"
  done
  echo "== $target: ${seconds}s on $(ls "$work/corpus" | wc -l) inputs"
  rc=0
  # A generous per-input timeout: on a shared, loaded machine a few inputs
  # took over 10 s that replay in about 1 s.
  ( cd "$work" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$bin/$target" corpus \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -use_value_profile=1 \
        -print_final_stats=1 -artifact_prefix=artifacts/ ) >"$work/log" 2>&1 || rc=$?
  # The last status line, any report of a fault, and the final figures.
  grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true
  grep -E 'ERROR|SUMMARY|^fuzz_|^stat::|Test unit written' "$work/log" || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  files=$(ls "$work/corpus" | wc -l)
  bytes=$(du -sb "$work/corpus" | cut -f1)
  findings=$(ls "$work/artifacts" | wc -l)
  capped=$(ls "$work" | grep -c '^decode-cap-' || true)
  [ "$rc" -eq 0 ] || status=1
  kept=""
  if [ "${FUZZ_KEEP:-0}" = 1 ] && [ "$rc" -eq 0 ]; then
    before=$(ls "fuzz/corpus/$target" | wc -l)
    seeds="$(pwd)/fuzz/corpus/$target"
    ( cd "$work" && "$bin/$target" -merge=1 "$seeds" corpus ) >"$work/merge-log" 2>&1 || status=1
    kept=", $(( $(ls "fuzz/corpus/$target" | wc -l) - before )) kept in fuzz/corpus/$target"
  fi
  summary+=("$target: ${runs:-?} executions, corpus $files files ($bytes bytes), $findings artifact(s), $capped capped decode(s), exit $rc$kept")
done

echo "== summary (logs and artifacts in $build/fuzz-work/)"
printf '%s\n' "${summary[@]}"
exit "$status"
