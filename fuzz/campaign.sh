#!/usr/bin/env bash
# A fuzzing campaign: every fuzz target at once for a given time, each on its share of the
# cores; then each corpus merged and minimised, the inputs that add coverage to the seeds set
# aside to be kept as seeds, the line coverage of the corpora over src/ measured with a build
# of its own, and the runs, coverage and findings of each target printed.
#
#   fuzz/campaign.sh [-t SECONDS] [-j CORES] [-o DIR] [-m MAX_LEN] [-s SEEDS_DIR]... [-n]
#
#   -t  how long the targets run (default 3600)
#   -j  cores in all (default 6); each target gets a share, the form stream target the rest
#   -o  the campaign's folder (default build/campaign): bin/, corpus/, findings/, logs/,
#       minimised/, new-seeds/, coverage/ and summary.txt
#   -m  the largest input (default 4194304)
#   -s  a folder of extra seeds for the resource module target (say, real executables); they
#       join the corpus but are never set aside as seeds, nor is any input that holds a run of
#       their bytes (fuzz/shares-bytes.py)
#   -n  no fuzzing: only the merging, the coverage and the summary of an earlier campaign
#
# Works from a clean clone: the fuzz preset is built first. Each target runs as several
# libFuzzer processes on one corpus. Findings (crashes, leaks, timeouts, out-of-memory inputs)
# do not stop a target: the process that found one starts again; they are kept in
# findings/TARGET/, with the report in logs/TARGET.N.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

seconds=3600 cores=6 out=build/campaign max_len=4194304 fuzz=1
extra_seeds=()
while getopts "t:j:o:m:s:n" option; do
  case $option in
  t) seconds=$OPTARG ;;
  j) cores=$OPTARG ;;
  o) out=$OPTARG ;;
  m) max_len=$OPTARG ;;
  s) extra_seeds+=("$OPTARG") ;;
  n) fuzz=0 ;;
  *) sed -n '2,21p' "$0" >&2; exit 2 ;;
  esac
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
targets=(FuzzFormStreamToText FuzzPreview FuzzResourceModule)
# Builds leave the rest of a shared machine some room.
build_jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# Inputs kept as seeds stay small enough to commit: each, and all of a target's together.
seed_max=65536 seeds_budget=$(( 256 * 1024 ))

# The largest share for the fastest target, whose aim is ten times the others'.
declare -A workers
share=$(( cores / ${#targets[@]} ))
(( share >= 1 )) || share=1
for target in "${targets[@]}"; do workers[$target]=$share; done
workers[FuzzFormStreamToText]=$(( share + cores - share * ${#targets[@]} ))

# Options of every run.
options() {
  echo -max_len="$max_len" "$(fuzz/target-options.sh "$1")"
}

# One worker of a target: libFuzzer on the target's corpus, which the other workers share
# (each takes up what the others add), started again after each finding until the deadline.
work() {
  local target=$1 worker=$2 left
  while left=$(( deadline - $(date +%s) )); (( left > 5 )); do
    # shellcheck disable=SC2046
    "$out/bin/$target" -max_total_time="$left" $(options "$target") -print_final_stats=1 \
      -artifact_prefix="$out/findings/$target/" "$out/corpus/$target" \
      >>"$out/logs/$target.$worker.log" 2>&1 || true
  done
}

if (( fuzz )); then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$build_jobs" | scripts/check-build-log.sh
  # The targets run from a copy, so that a rebuild during the campaign leaves them alone.
  mkdir -p "$out/bin"
  for target in "${targets[@]}"; do
    cp build/fuzz/fuzz/"$target" "$out/bin/"
    corpus=$out/corpus/$target
    mkdir -p "$corpus" "$out/findings/$target" "$out/logs"
    cp -r build/fuzz/fuzz/corpus/"$target"/. "$corpus"/
    [[ -d fuzz/seeds/$target ]] && cp -r fuzz/seeds/"$target"/. "$corpus"/
    if [[ $target == FuzzResourceModule ]]; then
      for dir in "${extra_seeds[@]}"; do
        find "$dir" -type f -size -"$max_len"c -exec cp {} "$corpus"/ \;
      done
    fi
  done
  echo "Fuzzing ${targets[*]} for ${seconds}s on $cores cores, inputs up to $max_len bytes"
  deadline=$(( $(date +%s) + seconds ))
  pids=()
  for target in "${targets[@]}"; do
    for (( worker = 1; worker <= workers[$target]; ++worker )); do
      work "$target" "$worker" &
      pids+=($!)
    done
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
fi

# Each corpus minimised to the inputs that keep its coverage; those of them that add coverage
# to the built seeds, and are small enough, set aside in new-seeds/ to be committed as seeds
# (fuzz/seeds/TARGET/); extra seeds are never among them.
for target in "${targets[@]}"; do
  bin=$out/bin/$target
  [[ -x $bin ]] || bin=build/fuzz/fuzz/$target
  minimised=$out/minimised/$target candidates=$out/work/candidates/$target
  seeds=$out/work/seeds/$target new=$out/new-seeds/$target
  rm -rf "$minimised" "$candidates" "$seeds" "$new"
  mkdir -p "$minimised" "$candidates" "$seeds" "$new"
  # shellcheck disable=SC2046
  "$bin" -merge=1 $(options "$target") "$minimised" "$out/corpus/$target" \
    >"$out/logs/$target.merge.log" 2>&1 || true
  find "$minimised" -type f -size -"$((seed_max + 1))"c -exec cp {} "$candidates"/ \;
  # Nor is an input made from one of them by mutation.
  for dir in "${extra_seeds[@]}"; do
    find "$candidates" -type f -print0 | xargs -0 -r fuzz/shares-bytes.py "$dir" |
      while read -r file; do rm -f "$file"; done
  done
  cp -r build/fuzz/fuzz/corpus/"$target"/. "$seeds"/
  [[ -d fuzz/seeds/$target ]] && cp -r fuzz/seeds/"$target"/. "$seeds"/
  find "$seeds" -type f -printf '%f\n' >"$out/work/$target.before"
  # Edges, not how often they run, decide what a seed adds.
  # shellcheck disable=SC2046
  "$bin" -merge=1 -use_counters=0 $(options "$target") "$seeds" "$candidates" \
    >"$out/logs/$target.seeds.log" 2>&1 || true
  # The smallest first, up to the budget of a target.
  total=0
  find "$seeds" -type f -printf '%s %f\n' | sort -n | while read -r size file; do
    grep -qxF "$file" "$out/work/$target.before" && continue
    (( total + size <= seeds_budget )) || break
    total=$(( total + size ))
    cp "$seeds/$file" "$new"/
  done
done

# Line coverage of the minimised corpora over src/, from a build without sanitizers that
# counts what runs.
coverage=$out/coverage
rm -rf "$coverage"
mkdir -p "$coverage"
cmake --preset fuzz -B build/fuzz-coverage -DVORLITH_SANITIZE= \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build build/fuzz-coverage -j"$build_jobs" --target "${targets[@]}" \
  >"$out/logs/coverage-build.log" 2>&1 ||
  { tail -n 40 "$out/logs/coverage-build.log"; exit 1; }
objects=()
for target in "${targets[@]}"; do
  # shellcheck disable=SC2046
  LLVM_PROFILE_FILE="$coverage/$target-%p.profraw" build/fuzz-coverage/fuzz/"$target" -runs=0 \
    $(options "$target") -detect_leaks=0 "$out/minimised/$target" \
    >"$out/logs/$target.coverage.log" 2>&1 || true
  objects+=(-object "build/fuzz-coverage/fuzz/$target")
done
llvm-profdata-14 merge -sparse "$coverage"/*.profraw -o "$coverage/corpora.profdata"
rm -f "$coverage"/*.profraw
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$coverage/corpora.profdata" \
  "$source_dir/src" >"$coverage/files.txt"
llvm-cov-14 show "${objects[@]:1}" -instr-profile="$coverage/corpora.profdata" \
  -show-line-counts -format=text "$source_dir/src" >"$coverage/lines.txt"
# Lines and covered lines per folder of src/.
# The report names files from src/ on.
awk '
  $1 ~ /\// && $8 ~ /^[0-9]+$/ {
    folder = $1; sub(/\/.*/, "", folder)
    lines[folder] += $8; missed[folder] += $9; all += $8; allMissed += $9
  }
  END {
    printf "%-12s %8s %8s %7s\n", "folder", "lines", "covered", "cover"
    for (f in lines)
      printf "%-12s %8d %8d %6.1f%%\n", f, lines[f], lines[f] - missed[f],
             lines[f] ? 100 * (lines[f] - missed[f]) / lines[f] : 0
    printf "%-12s %8d %8d %6.1f%%\n", "all", all, all - allMissed,
           all ? 100 * (all - allMissed) / all : 0
  }' "$coverage/files.txt" >"$coverage/folders.txt"

# Runs, coverage and findings per target: the runs of every start of every worker, and the
# coverage that the last start of the first worker saw.
count() { find "$1" -type f 2>/dev/null | wc -l; }
runs() {
  cat "$out/logs/$1".[0-9]*.log 2>/dev/null | awk '
    /^#[0-9]+\t/ { n = substr($1, 2) + 0 }
    /^stat::number_of_executed_units:/ { n = $2 }
    /^INFO: Seed:/ { total += n; n = 0 }
    END { print total + n }'
}
{
  printf "%-22s %12s %8s %8s %8s %9s %9s\n" target runs cov ft corpus minimised findings
  for target in "${targets[@]}"; do
    last=$(grep -E $'^#[0-9]+\t.* cov: ' "$out/logs/$target.1.log" 2>/dev/null | tail -n 1 ||
      true)
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
    printf "%-22s %12s %8s %8s %8s %9s %9s\n" "$target" "$(runs "$target")" "${cov:--}" "${ft:--}" \
      "$(count "$out/corpus/$target")" "$(count "$out/minimised/$target")" \
      "$(count "$out/findings/$target")"
  done
  echo
  echo "Line coverage of the minimised corpora over src/:"
  cat "$coverage/folders.txt"
  echo
  for target in "${targets[@]}"; do
    echo "New seeds of $target ($out/new-seeds/$target):" \
      "$(count "$out/new-seeds/$target") files," \
      "$(du -sk "$out/new-seeds/$target" | cut -f1) KiB"
  done
  for target in "${targets[@]}"; do
    for finding in "$out/findings/$target"/*; do
      [[ -e $finding ]] && echo "Finding of $target: $finding"
    done
  done
} | tee "$out/summary.txt"
