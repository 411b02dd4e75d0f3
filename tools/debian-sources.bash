# Debian source packages fetched with `apt-get source` through a private apt folder, for the
# scripts that build libraries for another platform (tools/windows-libs.sh, tools/web-libs.sh).
# Sourced, not run. The system's apt configuration is not touched.
#
#   declare -A dev_package=([zlib]=zlib1g-dev ...)   the Linux package built from each source
#   sources=(zlib ...)
#   debian_source_versions          fills version[SRC] with the installed version, or fails
#   debian_sources_fetch CACHE      unpacks each source into CACHE/src, lists them in CACHE/versions
#   debian_source_dir CACHE SRC     the unpacked folder of SRC

declare -A version=()

debian_source_versions() {
    local src v
    for src in "${sources[@]}"; do
        v=$(dpkg-query -W -f='${source:Version}' "${dev_package[$src]}" 2>/dev/null) ||
            { log "${dev_package[$src]} is not installed (tools/install-deps.sh run)"; return 1; }
        version[$src]=$v
    done
}

debian_sources_fetch() {
    local cache=$1
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" \
        "$cache/apt/sources.list.d" "$cache/src"
    # deb-src lines for the archives this machine installs from: one-line lists and deb822 files.
    shopt -s nullglob
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list"
    done >"$cache/apt/sources.list"
    for file in /etc/apt/sources.list.d/*.sources; do
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$cache/apt/sources.list.d/$(basename "$file")"
    done
    shopt -u nullglob
    local apt_private=(-o "Dir::Etc::sourcelist=$cache/apt/sources.list"
        -o "Dir::Etc::sourceparts=$cache/apt/sources.list.d"
        -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt"
        -o "Dir::Cache::archives=$cache/apt/archives" -o Debug::NoLocking=1)
    # A repository that serves no source packages (many third-party ones serve binaries only)
    # fails its part of the update; the others' indexes are read all the same, so the fetch goes
    # on with them and fails below only when a library's source is found in none.
    if ! apt-get "${apt_private[@]}" update -qq >"$cache/apt/update.log" 2>&1; then
        grep -E '^(E|W|Err):' "$cache/apt/update.log" |
            while read -r line; do log "passed over: $line"; done || true
    fi
    # The version installed here, or, once the archive has moved on past it (a point or security
    # update), the newest it serves that can be fetched; the versions built are listed in the cache.
    (cd "$cache/src" && for src in "${sources[@]}"; do
        served=$(apt-cache "${apt_private[@]}" showsrc "$src" | sed -n 's/^Version: //p' | sort -Vru)
        fetched=
        for want in $(grep -x -F "${version[$src]}" <<<"$served" || true) $served; do
            if apt-get "${apt_private[@]}" source -qq "$src=$want" >>"$cache/src/fetch.log" 2>&1; then
                fetched=$want
                break
            fi
        done
        [ -n "$fetched" ] || { cat "$cache/src/fetch.log" >&2; log "no source of $src could be fetched"; exit 1; }
        [ "$fetched" = "${version[$src]}" ] || log "$src ${version[$src]} is not served; built $fetched"
        echo "$src $fetched" >>"$cache/versions"
    done)
}

debian_source_dir() {
    find "$1/src" -mindepth 1 -maxdepth 1 -type d -name "$2-[0-9]*" | head -1
}
