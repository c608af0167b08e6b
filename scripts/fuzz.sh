#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz preset: clang, ASan + UBSan) and runs every one
# of them, or the ones named, in parallel for a number of seconds each.
#   scripts/fuzz.sh                       each harness 30 s (what CI runs)
#   scripts/fuzz.sh --seconds 1800 svg    the SVG harness for half an hour
# Working corpora and findings stay in build/fuzz/fuzz-work/<harness>/ (corpus/,
# artifacts/); a harness that finds something exits non-zero and so does this script.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=30
names=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [[ ${#names[@]} -eq 0 ]]; then
  for dir in fuzz/*/; do [[ -f "$dir/CMakeLists.txt" ]] && names+=("$(basename "$dir")"); done
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
pids=()
for name in "${names[@]}"; do
  work=build/fuzz/fuzz-work/$name
  mkdir -p "$work"
  fuzz/run-one.sh "build/fuzz/bin/${name}_fuzzer" "fuzz/$name/seeds" "$work" "$seconds" >"$work/log.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FOUND; status=1; fi
  log=build/fuzz/fuzz-work/$name/log.txt
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
  printf '%-12s %-6s %12s runs  (log %s)\n' "$name" "$result" "${runs:-?}" "$log"
done
exit $status
