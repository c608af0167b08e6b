#!/usr/bin/env bash
# Runs one libFuzzer harness for a number of seconds on a fresh working corpus seeded
# from the harness's own seeds; findings are written to WORK_DIR/artifacts/.
#   fuzz/run-one.sh FUZZER SEED_DIR WORK_DIR SECONDS [extra libFuzzer flags]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
# A fresh corpus each run unless KEEP_CORPUS=1 (long runs that continue).
[[ "${KEEP_CORPUS:-0}" == 1 ]] || rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
