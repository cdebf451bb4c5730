#!/usr/bin/env bash
# Runs the link of a shipped binary and writes down what the toolchain put
# into it: every archive the link took a member from and every object it was
# given, outside this checkout and its build, one normalised absolute path a
# line. The bill of materials (tools/sbom.py) names these as the runtime
# pieces linked in. The linker says what it took (lld --verbose, GNU ld -t -t).
#   link-facts.sh <facts file> <source folder> <build folder> <link command> [arguments...]
set -euo pipefail
facts="$1" source_dir="$2" build_dir="$3"
shift 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
trace=(-Wl,-t,-t)
for arg in "$@"; do
    [ "$arg" = -fuse-ld=lld ] && trace=(-Wl,--verbose)
done
if ! "$@" "${trace[@]}" > "$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# The linker's own warnings still reach the build's output.
grep -iE '(^|: )(warning|error)' "$log" >&2 || true
{
    # lld: "Reading <path>" for every input, "Loaded <archive>(<member>) for <symbol>"
    # for every member taken, the archive by its file name.
    sed -n 's/^[^ ]*ld[^ ]*: Reading \(\/[^(]*\)$/input \1/p; s/^[^ ]*ld[^ ]*: Loaded \([^(]*\)(.*/loaded \1/p' "$log"
    # GNU ld: "<path>" for an object, "(<archive>)<member>" or "<archive>(<member>)" for a member.
    sed -n 's/^(\(\/[^)]*\)).*/member \1/p; s/^\(\/[^(]*\.a\)(.*/member \1/p; s/^\(\/[^(]*\.o\)$/object \1/p' "$log"
} | awk -v src="$source_dir/" -v bld="$build_dir/" '
    function keep(p) { return index(p, src) != 1 && index(p, bld) != 1 && p !~ /^\/tmp\// }
    $1 == "input" { n = split($2, parts, "/"); base = parts[n]
                    if (base ~ /\.(a|lib)$/) { if (base in archive && archive[base] != $2) ambiguous[base] = 1; archive[base] = $2 }
                    else if (keep($2)) print $2 }
    $1 == "loaded" { taken[$2] = 1 }
    $1 == "member" || $1 == "object" { if (keep($2)) print $2 }
    END { for (base in taken) { if (base in ambiguous) { print "ambiguous " base > "/dev/stderr"; exit 1 }
                                if (base in archive && keep(archive[base])) print archive[base] } }' |
    while read -r path; do realpath -m -s "$path"; done | LC_ALL=C sort -u > "$facts.new"
[ -s "$facts.new" ] || { echo "link-facts: the link named no input of the toolchain" >&2; exit 1; }
mv "$facts.new" "$facts"
