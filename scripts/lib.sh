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

# Number of parallel compile jobs: the machine's cores, at most 32, and no more than the memory available
# now allows (about 1.5 GB a compiler for this code), so that a build on a machine whose memory other work
# already holds is not killed. ORDANEL_BUILD_JOBS overrides both.
build_jobs() {
    if [ -n "${ORDANEL_BUILD_JOBS:-}" ]; then
        echo "$ORDANEL_BUILD_JOBS"
        return
    fi
    local n mem_kb by_mem
    n=$(nproc 2>/dev/null || echo 4)
    [ "$n" -gt 32 ] && n=32
    mem_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
    if [ -n "$mem_kb" ]; then
        by_mem=$((mem_kb / 1536000))
        [ "$by_mem" -lt 1 ] && by_mem=1
        [ "$by_mem" -lt "$n" ] && n=$by_mem
    fi
    echo "$n"
}
