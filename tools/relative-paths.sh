#!/usr/bin/env bash
# Runs a compile or a link with the source and build folders written relative
# to the working folder. clang keeps its command line in the debug
# information and lld keeps its own in the PDB: with relative paths, builds
# of one commit in two folders write the same bytes, and no path of the
# build machine is kept.
#   relative-paths.sh <source folder> <build folder> <command> [arguments...]
set -euo pipefail
source_dir="$1" build_dir="$2"
shift 2
here=$(pwd)
from_here() { realpath -m --relative-to="$here" "$1"; }
# The longer folder first: one may hold the other.
if [ ${#build_dir} -ge ${#source_dir} ]; then
    roots=("$build_dir" "$source_dir")
else
    roots=("$source_dir" "$build_dir")
fi
rels=()
for r in "${roots[@]}"; do rels+=("$(from_here "$r")"); done
args=()
compile=no
for arg in "$@"; do
    for i in 0 1; do
        r="${roots[$i]}" rel="${rels[$i]}"
        arg="${arg//"$r/"/"$rel/"}"
        [ "$arg" = "$r" ] && arg="$rel"
    done
    [ "$arg" = -c ] && compile=yes
    args+=("$arg")
done
# The sources as debuggers see them: relative to the source folder.
prefix=$(from_here "$source_dir")
if [ $compile = yes ] && [ "$prefix" != . ]; then
    args+=("-ffile-prefix-map=$prefix/=")
fi
exec "${args[@]}"
