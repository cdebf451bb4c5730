#!/usr/bin/env bash
# Makes the release archives from a finished build (both widths built):
#   tools/pack.sh <build folder> <output folder> [--sign certificate.p12]
#                 [--timestamp URL] [--password-file FILE]
# writes <output>/vorlinthook-<version>-win32.zip, the PDBs of its binaries
# in vorlinthook-<version>-win32-symbols.zip (a symbol store), the package's
# bill of materials beside them (vorlinthook-<version>-win32.cdx.json, the
# copy of the one in the zip) and SHA256SUMS over all of them. The zip holds
# the API reference as HTML (docs/reference/, tools/reference.sh) and the
# bill of materials (vorlinthook.cdx.json, tools/sbom.py), which names every
# other file of the zip with its SHA-256; signed, the bill of materials has
# a detached CMS signature beside it (.p7s) by the same certificate. The archives are the same bytes for every build of one commit:
# file dates are the commit's (SOURCE_DATE_EPOCH, or the commit time),
# entries sorted, modes fixed, no owner or extra times kept.
# With --sign every DLL and program is signed (SHA-256, signing time the
# same date; --timestamp adds a timestamp from that RFC 3161 server). The
# certificate's password comes from VORLINT_SIGN_PASSWORD or --password-file,
# never from the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "pack: $*" >&2; exit 1; }
[ $# -ge 2 ] || fail "usage: pack.sh <build folder> <output folder> [--sign certificate.p12] [--timestamp URL] [--password-file FILE]"
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
shift 2
certificate="" timestamp="" password_file=""
while [ $# -gt 0 ]; do
    case "$1" in
        --sign) certificate="${2:?--sign needs a certificate file}"; shift 2 ;;
        --timestamp) timestamp="${2:?--timestamp needs a server URL}"; shift 2 ;;
        --password-file) password_file="${2:?--password-file needs a file}"; shift 2 ;;
        --password|--password=*|--pass|-p)
            fail "a password on the command line is visible to every user: use VORLINT_SIGN_PASSWORD or --password-file" ;;
        *) fail "unknown argument $1" ;;
    esac
done
[ -z "$timestamp" ] || [ -n "$certificate" ] || fail "--timestamp needs --sign"
[ -z "$password_file" ] || [ -n "$certificate" ] || fail "--password-file needs --sign"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "$build is not a configured build"
name="vorlinthook-$version-win32"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: set SOURCE_DATE_EPOCH to the release's date"
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not a number of seconds"
export SOURCE_DATE_EPOCH

stage="$out/package-stage"
pdbs="$out/symbols-stage"
# A failed run leaves no archives, not even an earlier run's (an unsigned
# zip from before must not pass for the signed one), and no staging folders.
sbom="vorlinthook.cdx.json"
rm -f "$out/$name.zip" "$out/$name-symbols.zip" "$out/$name.cdx.json" "$out/$name.cdx.json.p7s" \
    "$out/SHA256SUMS"
keys=$(mktemp -d)
trap 'rm -rf "$stage" "$pdbs" "$keys"' EXIT
rm -rf "$stage"
mkdir -p "$stage"
cmake --install "$build" --prefix "$stage/$name" >/dev/null
"$root/tools/reference.sh" "$build" "$stage/$name/docs/reference"
binaries=$(cd "$stage/$name" && find bin -type f \( -name '*.dll' -o -name '*.exe' \) | LC_ALL=C sort)

if [ -n "$certificate" ]; then
    [ -f "$certificate" ] || fail "no certificate $certificate"
    if [ -n "$password_file" ]; then
        [ -r "$password_file" ] || fail "cannot read $password_file"
        password=$(cat "$password_file")
    elif [ -n "${VORLINT_SIGN_PASSWORD+set}" ]; then
        password="$VORLINT_SIGN_PASSWORD"
    else
        fail "the certificate's password: set VORLINT_SIGN_PASSWORD or give --password-file"
    fi
    for file in $binaries; do
        path="$stage/$name/$file"
        # The password reaches osslsigncode through a pipe, not its arguments.
        # osslsigncode waits on a timestamp server without a bound of its own.
        timeout 120 osslsigncode sign -pkcs12 "$certificate" -readpass <(printf '%s' "$password") \
            -h sha256 -time "$SOURCE_DATE_EPOCH" ${timestamp:+-ts "$timestamp"} \
            -in "$path" -out "$path.signed" >/dev/null ||
            fail "signing $file failed"
        mv "$path.signed" "$path"
    done
    echo "pack: signed $(wc -w <<<"$binaries") binaries with $(basename "$certificate")${timestamp:+, timestamped by $timestamp}"
else
    echo "pack: the package is UNSIGNED (sign it with --sign certificate.p12)"
fi

# The bill of materials, of the files as they ship (signed, where they are).
python3 "$root/tools/sbom.py" "$stage/$name" "$build" "$root" "$stage/$name/$sbom"
cp "$stage/$name/$sbom" "$out/$name.cdx.json"
manifests=("$name.cdx.json")
if [ -n "$certificate" ]; then
    # Signed by the same certificate: a detached CMS signature without signed
    # attributes, so that it holds no signing time and one commit gives the
    # same bytes. The key stays in a folder of its own, outside the package.
    umask_was=$(umask)
    umask 077
    openssl pkcs12 -in "$certificate" -passin file:<(printf '%s' "$password") -nocerts -nodes \
        -out "$keys/key.pem" 2>/dev/null || fail "reading the key of $certificate failed"
    openssl pkcs12 -in "$certificate" -passin file:<(printf '%s' "$password") -clcerts -nokeys \
        -out "$keys/signer.pem" 2>/dev/null || fail "reading the certificate of $certificate failed"
    openssl pkcs12 -in "$certificate" -passin file:<(printf '%s' "$password") -cacerts -nokeys \
        -out "$keys/chain.pem" 2>/dev/null || fail "reading the chain of $certificate failed"
    umask "$umask_was"
    chain=()
    grep -q CERTIFICATE "$keys/chain.pem" && chain=(-certfile "$keys/chain.pem")
    openssl cms -sign -binary -noattr -md sha256 -outform DER -in "$stage/$name/$sbom" \
        -signer "$keys/signer.pem" -inkey "$keys/key.pem" ${chain[@]+"${chain[@]}"} \
        -out "$stage/$name/$sbom.p7s" || fail "signing the bill of materials failed"
    rm -f "$keys"/*.pem
    cp "$stage/$name/$sbom.p7s" "$out/$name.cdx.json.p7s"
    manifests+=("$name.cdx.json.p7s")
fi

# The symbols archive: each binary's PDB, checked against it, in the layout
# of a symbol store (name.pdb/<GUID><age>/name.pdb). The shipped build has
# one for every binary; a build of GCC alone (tools/check-gcc.sh) has none.
symbols="$name-symbols"
archives=("$name.zip")
rm -rf "$pdbs"
cmake --install "$build" --prefix "$pdbs" --component symbols >/dev/null
without=()
for file in $binaries; do
    pdb="$pdbs/symbols/${file%.*}.pdb"
    listed=$("$root/tools/check-symbols.sh" --built-with-pdb "$build" "$file")
    if ! grep -qxF "$(basename "$file")" <<<"$listed"; then
        # A tree that writes PDBs writes one for all it ships.
        [ -z "$listed" ] || fail "$file has no PDB, though its build writes PDBs"
        without+=("$file")
        continue
    fi
    [ -f "$pdb" ] || fail "no PDB of $file (its build has one)"
    key=$("$root/tools/check-symbols.sh" --key "$stage/$name/$file" "$pdb" "$root" "$build") ||
        fail "$file and its PDB do not match"
    store="$stage/$symbols/$(basename "$pdb")/$key"
    [ ! -e "$store" ] || fail "two PDBs in $store"
    mkdir -p "$store"
    cp "$pdb" "$store/"
done
rm -rf "$pdbs"
[ -d "$stage/$symbols" ] && archives+=("$symbols.zip")
[ ${#without[@]} -eq 0 ] || echo "pack: no PDBs: ${without[*]} (built with GCC alone)"

# Fixed modes and dates, whatever the umask and the build time were.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
(cd "$stage/$name" && chmod 755 $binaries)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# zip -X keeps no owner and no extra times; the dates in the entries are
# local time, hence UTC.
zip_sorted() {  # archive folder (inside the stage)
    rm -f "$1"
    (cd "$stage" && find "$2" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$1" -@)
}
zip_sorted "$out/$name.zip" "$name"
rm -f "$out/$symbols.zip"
[ ! -d "$stage/$symbols" ] || zip_sorted "$out/$symbols.zip" "$symbols"

(cd "$out" && sha256sum "${archives[@]}" "${manifests[@]}" > SHA256SUMS)
rm -rf "$stage"
for archive in "${archives[@]}" "${manifests[@]}"; do echo "pack: $out/$archive"; done
echo "pack: SHA-256 of each in $out/SHA256SUMS"
