#!/usr/bin/env bash
# Prints how many compile jobs to run: every core, but no more than the available memory allows
# (about 1.5 GB per job for the sanitizer build), and at least one.
cores="$(nproc)"
mem_jobs="$(awk '/MemAvailable/ {print int($2 / 1500000)}' /proc/meminfo 2>/dev/null)"
jobs="${cores}"
if [[ -n "${mem_jobs}" && "${mem_jobs}" -lt "${jobs}" ]]; then jobs="${mem_jobs}"; fi
if [[ "${jobs}" -lt 1 ]]; then jobs=1; fi
echo "${jobs}"
