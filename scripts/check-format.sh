#!/usr/bin/env bash
# Checks that every C++ file under src/ app/ tests/ bench/ tools/ fuzz/ is formatted as .clang-format says
# (clang-format 14). Names each file that is not, with its diff, and fails; --fix formats them in place.
#
#   scripts/check-format.sh          check (exit 1 when a file is not formatted)
#   scripts/check-format.sh --fix    format every file
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

format="$(command -v clang-format-14 || command -v clang-format || true)"
if [[ -z "${format}" ]]; then
    echo "check-format: clang-format 14 is not installed (Debian package clang-format)" >&2
    exit 2
fi
fix=false
if [[ "${1:-}" == "--fix" ]]; then fix=true; fi

mapfile -t files < <(git ls-files -- 'src/*' 'app/*' 'tests/*' 'bench/*' 'tools/*' 'fuzz/*' |
                     grep -E '\.(cpp|cc|cxx|h|hpp|hh|inl)$')
unformatted=0
for file in "${files[@]}"; do
    [[ -f "${file}" ]] || continue
    if "${fix}"; then
        "${format}" --style=file -i "${file}"
    elif ! "${format}" --style=file "${file}" | diff -u --label "${file}" --label "${file} (formatted)" "${file}" - ; then
        unformatted=$((unformatted + 1))
    fi
done
if ! "${fix}" && [[ "${unformatted}" -gt 0 ]]; then
    echo "check-format: ${unformatted} of ${#files[@]} files are not formatted (scripts/check-format.sh --fix)" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files checked"
