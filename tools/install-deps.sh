#!/usr/bin/env bash
# Installs the Debian packages of the named sections of tools/debian-packages.txt that are not
# installed yet, without Recommends; does nothing (and needs no root) when all are there.
#
#   tools/install-deps.sh SECTION...    e.g. run, test, bench, art
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/debian-packages.txt"
[ $# -gt 0 ] || { echo "usage: $0 SECTION... (sections of $list)" >&2; exit 2; }

# The packages of one section, one a line.
section() {
    awk -v want="$1" '
        { sub(/#.*/, ""); gsub(/[[:space:]]/, "") }
        /^\[.*\]$/ { name = substr($0, 2, length($0) - 2); seen[name] = 1; next }
        name == want && $0 != "" { print }
        END { if (!(want in seen)) exit 3 }' "$list"
}

missing=()
for name in "$@"; do
    packages=$(section "$name") || { echo "$0: no section [$name] in $list" >&2; exit 2; }
    for pkg in $packages; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$pkg")
    done
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "Installing missing Debian packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Another apt (an unattended upgrade, a software centre) may hold apt's locks: wait for it rather
# than stop at once, long enough for a slow upgrade on a slow machine. apt itself waits for the
# package lock; the lists' lock of an update it does not wait for, so the update is tried again
# while that lock is what stops it.
lock_seconds=1800
lock_wait=(-o DPkg::Lock::Timeout=$lock_seconds)
update() {
    local deadline=$((SECONDS + lock_seconds)) attempt
    attempt=$(mktemp)
    until $sudo apt-get "${lock_wait[@]}" update -qq >"$attempt" 2>&1; do
        cat "$attempt"
        grep -q "Could not get lock" "$attempt" && [ $SECONDS -lt $deadline ] ||
            { rm -f "$attempt"; return 1; }
        echo "apt is busy elsewhere; waiting for its lock" >/dev/tty 2>/dev/null || true
        sleep 5
    done
    cat "$attempt"
    rm -f "$attempt"
}
# apt's own output goes to a log, shown only when it fails; a summary line says what it did.
if ! { update && DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Installing failed: ${missing[*]}" >&2
    exit 1
fi
echo "Installed ${#missing[@]} packages and what they depend on."
