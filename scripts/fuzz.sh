#!/usr/bin/env bash
# Builds the fuzz targets with clang (the "fuzz" preset: the fuzz programs and the libraries they link) and
# runs each for the given seconds, several at once, starting from its seed corpus fuzz/corpus/<target>/.
# Inputs that find new paths are kept in build/fuzz/corpus/<target>/ (the next run starts from them too);
# a crash, leak, time-out or memory blow-up is written to build/fuzz/crashes/<target>/ and fails the run.
#
#   scripts/fuzz.sh                   3 seconds per target (CI)
#   scripts/fuzz.sh 600               ten minutes per target
#   scripts/fuzz.sh 60 store token    only the named targets
# QUORBLE_FUZZ_OPTIONS adds libFuzzer options to every run, e.g. QUORBLE_FUZZ_OPTIONS=-max_len=200000 for
# inputs larger than the default 4 KiB (or the largest seed).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-3}"
if [[ $# -gt 0 ]]; then shift; fi
if ! [[ "${seconds}" =~ ^[0-9]+$ && "${seconds}" -gt 0 ]]; then
    echo "usage: scripts/fuzz.sh [seconds per target] [target...]" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(scripts/jobs.sh)"

programs="build/fuzz/fuzz"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for program in "${programs}"/fuzz_*; do
        [[ -x "${program}" && -f "${program}" ]] && targets+=("${program##*/fuzz_}")
    done
fi

# Every target but the token reads JSON.
options_of() {
    local target="$1"
    local options=(-max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="build/fuzz/crashes/${target}/")
    [[ "${target}" != token ]] && options+=(-dict=fuzz/json.dict)
    echo "${options[@]}" "${QUORBLE_FUZZ_OPTIONS:-}"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
mkdir -p build/fuzz/logs

run_one() {
    local target="$1"
    local program="${programs}/fuzz_${target}"
    if [[ ! -x "${program}" ]]; then
        echo "no fuzz target '${target}'" > "build/fuzz/logs/${target}.log"
        return 2
    fi
    mkdir -p "build/fuzz/corpus/${target}" "build/fuzz/crashes/${target}"
    # The first folder takes the new inputs; the committed seeds are only read.
    # shellcheck disable=SC2046
    "${program}" $(options_of "${target}") "build/fuzz/corpus/${target}" "fuzz/corpus/${target}" \
        > "build/fuzz/logs/${target}.log" 2>&1
}

slots="$(nproc)"
started="$(date +%s)"
declare -A pids=()
for target in "${targets[@]}"; do
    while [[ "$(jobs -rp | wc -l)" -ge "${slots}" ]]; do wait -n || true; done
    run_one "${target}" &
    pids["${target}"]=$!
done

failed=()
for target in "${targets[@]}"; do
    if wait "${pids[${target}]}"; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/logs/${target}.log" | tail -1)"
        echo "fuzz ${target}: ${runs:-?} inputs in ${seconds} s, nothing found"
    else
        failed+=("${target}")
        echo "fuzz ${target}: FAILED (build/fuzz/logs/${target}.log, inputs in build/fuzz/crashes/${target}/)"
        tail -n 40 "build/fuzz/logs/${target}.log" | sed 's/^/    /'
    fi
done
echo "Fuzzing: ${#targets[@]} targets in $(( $(date +%s) - started )) s; ${#failed[@]} found a fault"
[[ ${#failed[@]} -eq 0 ]]
