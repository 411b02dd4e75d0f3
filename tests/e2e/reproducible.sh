#!/usr/bin/env bash
# The package is reproducible: tools/package.sh run on two copies of the source, in folders of
# different names and depths, with SOURCE_DATE_EPOCH taken from the last commit, gives
# byte-identical .debs.
# Usage: reproducible.sh GAME_BINARY SOURCE_DIR (the binary is not used: each copy builds its own).
source "$(dirname "$0")/common.bash"

if git -C "$SOURCE_DIR" rev-parse --show-toplevel >/dev/null 2>&1; then
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$SOURCE_DIR" log -1 --format=%ct)}
fi
first=$WORK/one/fumora
second=$WORK/two/a/longer/path/fumora-copy
for copy in "$first" "$second"; do
    copy_source_tree "$SOURCE_DIR" "$copy"
    "$copy/tools/package.sh" --no-lintian >"$copy.log" 2>&1 ||
        fail "tools/package.sh in $copy: $(tail -n 20 "$copy.log")"
done
version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
name=fumora_${version}_$(dpkg --print-architecture).deb
[ -f "$first/build-package/$name" ] || fail "no $name in $first/build-package"
if ! cmp "$first/build-package/$name" "$second/build-package/$name" >"$WORK/cmp" 2>&1; then
    # Which files differ, for whoever has to find out why.
    for copy in "$first" "$second"; do
        dpkg-deb --ctrl-tarfile "$copy/build-package/$name" | tar -xOf - ./md5sums >"$copy.md5sums"
    done
    fail "the two packages differ: $(cat "$WORK/cmp"); files: $(diff "$first.md5sums" "$second.md5sums")"
fi
echo "reproducible: ok ($name, $(stat -c %s "$first/build-package/$name") bytes, twice)"
