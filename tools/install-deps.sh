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
# Another apt (an unattended upgrade, a software centre) may hold apt's locks, the lists' one
# during an update and the package one during an install: apt waits for them with this option
# rather than stop at once, here long enough for a slow upgrade on a slow machine.
lock_wait=(-o DPkg::Lock::Timeout=1800)
# apt's own output goes to a log, shown only when it fails; a summary line says what it did.
if ! { $sudo apt-get "${lock_wait[@]}" update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Installing failed: ${missing[*]}" >&2
    exit 1
fi
echo "Installed ${#missing[@]} packages and what they depend on."
