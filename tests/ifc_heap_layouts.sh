#!/bin/sh
# The same IFC file gives the same bytes whatever the allocator does: every hand-written file of
# tests/data/ifc/ and every real one of ../shared/ifc/ (when the folder is beside the project) is
# imported under several heap layouts (where memory comes from moved by glibc's tunables, and by
# mimalloc's reserved memory for the programs linking it; address randomisation on and off; one and
# two threads), and each run's project file, exit status and messages must be byte for byte those
# of the first.
#
# usage: ifc_heap_layouts.sh TESSERA-IMPORT SOURCE-DIR WORK-DIR
set -u
import=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 2

norandom=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom="setarch $(uname -m) -R"
else
    echo "note: setarch -R is not allowed here; the layouts without address randomisation are left out"
fi

# Each layout: THREADS RANDOMISATION(on|off) GLIBC_TUNABLES MIMALLOC_RESERVE_OS_MEMORY
layouts="1 on - -
2 on glibc.malloc.top_pad=0 1MiB
1 on glibc.malloc.top_pad=1048576:glibc.malloc.tcache_count=0 64MiB
2 on glibc.malloc.tcache_count=3:glibc.malloc.mmap_threshold=65536 -
1 off glibc.malloc.top_pad=65536 16MiB
2 off glibc.malloc.arena_max=1:glibc.malloc.top_pad=4194304 256MiB"

files=$(ls "$source"/tests/data/ifc/*.ifc)
if [ -d "$source/../shared/ifc" ]; then
    files="$files $(ls "$source"/../shared/ifc/*.ifc)"
else
    echo "note: ../shared/ifc/ is not beside the project; only the hand-written files are checked"
fi

failed=0 runs=0
for file in $files; do
    name=$(basename "$file" .ifc)
    n=0
    echo "$layouts" | while read -r threads randomisation tunables reserve; do
        n=$((n + 1))
        out="$work/$name.$n.json"
        prefix=""
        if [ "$randomisation" = off ]; then
            [ -n "$norandom" ] || continue
            prefix=$norandom
        fi
        [ "$tunables" = - ] && tunables=""
        [ "$reserve" = - ] && reserve=""
        GLIBC_TUNABLES=$tunables MIMALLOC_RESERVE_OS_MEMORY=$reserve $prefix "$import" --threads "$threads" "$file" "$out" >/dev/null 2>"$work/$name.$n.err"
        echo "exit $?" >>"$work/$name.$n.err"
        # The messages name the output file: the same name in every run.
        sed "s|$name\\.$n\\.json|OUT.json|g" "$work/$name.$n.err" >"$work/$name.$n.messages"
        if [ "$n" -gt 1 ]; then
            for kind in json messages; do
                first="$work/$name.1.$kind" this="$work/$name.$n.$kind"
                [ -e "$first" ] || [ ! -e "$this" ] || { echo "$name: layout $n wrote a file, layout 1 did not"; exit 1; }
                [ ! -e "$first" ] || cmp -s "$first" "$this" || {
                    echo "$name: layout $n ($threads threads, randomisation $randomisation, ${tunables:-default tunables}, mimalloc reserve ${reserve:-none}) differs from layout 1 in its $kind:"
                    diff "$first" "$this" | head -20
                    exit 1
                }
            done
        fi
    done || failed=$((failed + 1))
    runs=$((runs + 1))
done
echo "$runs files imported under each heap layout; $failed differ"
[ "$failed" -eq 0 ]
