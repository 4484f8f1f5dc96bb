# Shared helpers of the project's scripts (sourced, not run).
set -euo pipefail

ORDANEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

die() {
    echo "ordanel: $*" >&2
    exit 1
}

note() {
    echo "ordanel: $*"
}

# Number of parallel compile jobs: the machine's cores, at most 32.
build_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 4)
    [ "$n" -gt 32 ] && n=32
    echo "$n"
}
