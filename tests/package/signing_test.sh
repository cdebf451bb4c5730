#!/usr/bin/env bash
# The signed package: a throwaway CA and code-signing certificate, made here,
# sign every DLL and program (tools/pack.sh --sign); each signature verifies
# against that CA, a copy with one byte changed does not, and hosts of both
# widths built against the signed package decorate Wine's notepads of both
# widths with the signed libraries. Without a certificate the package says
# that it is unsigned; a password on the command line is refused. Signed
# with --timestamp against a throwaway RFC 3161 server on this machine
# (tsa_server.py), each binary carries a timestamp that verifies against the
# CA; with that server gone, no package is made. The signed package's bill
# of materials names the signed binaries' SHA-256 and carries a detached
# signature by the same certificate, which a changed byte breaks.
#   signing_test.sh <source folder> <build folder> <work folder> <CycloneDX schema folder>
set -euo pipefail
source_dir="$1" build="$2" work="$3" schema="$4"
fail() { echo "signing_test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/ca" "$work/unpacked"
ca="$work/ca"
export VORLINT_SIGN_PASSWORD="throwaway-$$"

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ca/ca.key" -out "$ca/ca.pem" -days 2 \
    -subj "/CN=Vorlint Throwaway CA" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
# A key and a certificate from the CA for one use: $ca/<name>.key and .pem.
issue() {  # name common-name extended-key-usage
    openssl req -newkey rsa:2048 -nodes -keyout "$ca/$1.key" -out "$ca/$1.csr" \
        -subj "/CN=$2" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$3" \
        > "$ca/$1.ext"
    openssl x509 -req -in "$ca/$1.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" -CAcreateserial \
        -out "$ca/$1.pem" -days 2 -extfile "$ca/$1.ext" 2>/dev/null
}
issue signer "Vorlint Throwaway Signer" codeSigning
openssl pkcs12 -export -inkey "$ca/signer.key" -in "$ca/signer.pem" -certfile "$ca/ca.pem" \
    -out "$ca/signer.p12" -passout env:VORLINT_SIGN_PASSWORD

pack="$source_dir/tools/pack.sh"
# Unsigned, and saying so.
"$pack" "$build" "$work/unsigned" > "$work/unsigned.log"
grep -q UNSIGNED "$work/unsigned.log" || fail "an unsigned package does not say so: $(cat "$work/unsigned.log")"
# No password on the command line; a wrong password fails.
if "$pack" "$build" "$work/refused" --sign "$ca/signer.p12" --password "$VORLINT_SIGN_PASSWORD" 2>/dev/null; then
    fail "a password on the command line was taken"
fi
if VORLINT_SIGN_PASSWORD=wrong "$pack" "$build" "$work/wrong" --sign "$ca/signer.p12" >/dev/null 2>&1; then
    fail "a wrong password made a package"
fi
# Signed, the password once from the environment and once from a file: the same bytes.
"$pack" "$build" "$work/signed" --sign "$ca/signer.p12"
printf '%s\n' "$VORLINT_SIGN_PASSWORD" > "$ca/password"
(unset VORLINT_SIGN_PASSWORD; "$pack" "$build" "$work/signed-file" --sign "$ca/signer.p12" \
    --password-file "$ca/password" >/dev/null)
zip=$(cd "$work/signed" && ls vorlinthook-*-win32.zip)
cmp "$work/signed/$zip" "$work/signed-file/$zip" || fail "signing with the password file gave other bytes"
(cd "$work/signed" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the signed zip"

(cd "$work/unpacked" && unzip -q "$work/signed/$zip")
root="$work/unpacked/${zip%.zip}"
count=0
for file in $(cd "$root" && find bin -name '*.dll' -o -name '*.exe' | LC_ALL=C sort); do
    osslsigncode verify -CAfile "$ca/ca.pem" -in "$root/$file" > "$work/verify.log" 2>&1 ||
        fail "$file does not verify against the CA: $(tail -5 "$work/verify.log")"
    grep -q "Message digest algorithm *: SHA256" "$work/verify.log" || fail "$file is not signed with SHA-256"
    case "$file" in
        */vorlinthook*.dll) "$source_dir/tools/check-binary.sh" "$root/$file" >/dev/null ||
            fail "the signed $file fails the binary checks" ;;
    esac
    # One byte changed in the code: the signature must no longer verify.
    tampered="$work/tampered.bin"
    cp "$root/$file" "$tampered"
    offset=$((0x600))
    byte=$(od -An -tu1 -j "$offset" -N1 "$tampered" | tr -d ' ')
    printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" |
        dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
    if osslsigncode verify -CAfile "$ca/ca.pem" -in "$tampered" >/dev/null 2>&1; then
        fail "$file with a changed byte still verifies"
    fi
    count=$((count + 1))
done
[ "$count" -eq 6 ] || fail "$count binaries in the package, expected 6"
echo "signing_test: $count binaries signed, verified against the CA, a changed byte fails each"

# The bill of materials of the signed files, signed itself, in the zip and beside it.
/usr/bin/python3 "$source_dir/tests/package/check_sbom.py" "$root" "$schema" \
    "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
sbom="$root/vorlinthook.cdx.json"
[ -f "$sbom.p7s" ] || fail "the signed package has no signature of its bill of materials"
cmp -s "$sbom.p7s" "$work/signed/${zip%.zip}.cdx.json.p7s" || fail "the signature beside the zip is not the one in it"
grep -q "  ${zip%.zip}.cdx.json.p7s\$" "$work/signed/SHA256SUMS" || fail "SHA256SUMS does not cover the signature"
openssl cms -verify -binary -inform DER -in "$sbom.p7s" -content "$sbom" -CAfile "$ca/ca.pem" \
    -purpose any -out /dev/null 2> "$work/cms.log" || fail "the bill of materials' signature does not verify: $(cat "$work/cms.log")"
sed 's/"version": 1,/"version": 2,/' "$sbom" > "$work/tampered.cdx.json"
cmp -s "$sbom" "$work/tampered.cdx.json" && fail "the tampered copy of the bill of materials is unchanged"
if openssl cms -verify -binary -inform DER -in "$sbom.p7s" -content "$work/tampered.cdx.json" \
    -CAfile "$ca/ca.pem" -purpose any -out /dev/null 2>/dev/null; then
    fail "a changed bill of materials still verifies"
fi
[ ! -e "$work/unsigned/${zip%.zip}.cdx.json.p7s" ] || fail "an unsigned package has a signature of its bill of materials"
echo "signing_test: the bill of materials lists the signed files and its signature verifies; a changed byte fails it"

# Timestamped: a time-stamping certificate from the same CA, and a server for
# it on 127.0.0.1, at a port the system picks, stopped whatever happens.
started=$(date +%s%N)
issue tsa "Vorlint Throwaway TSA" critical,timeStamping
echo 01 > "$ca/tsa.serial"
cat > "$ca/tsa.cnf" <<EOF
[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = $ca/tsa.serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
tsa_pid=""
stop_tsa() {
    [ -n "$tsa_pid" ] || return 0
    kill "$tsa_pid" 2>/dev/null || true
    wait "$tsa_pid" 2>/dev/null || true
    tsa_pid=""
}
trap stop_tsa EXIT
# It ends by itself after 120 s, or a second after this script has gone.
python3 "$source_dir/tests/package/tsa_server.py" "$work/tsa.port" "$ca/tsa.cnf" "$ca/tsa.pem" \
    "$ca/tsa.key" "$ca/ca.pem" 120 2> "$work/tsa.log" &
tsa_pid=$!
for _ in $(seq 100); do
    [ -s "$work/tsa.port" ] && break
    kill -0 "$tsa_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/tsa.port" ] || fail "the timestamp server did not start within 10 s: $(cat "$work/tsa.log")"
tsa="http://127.0.0.1:$(cat "$work/tsa.port")/"
"$pack" "$build" "$work/timestamped" --sign "$ca/signer.p12" --timestamp "$tsa" > "$work/timestamped.log" ||
    fail "the timestamped package failed: $(cat "$work/tsa.log")"
grep -q "timestamped by $tsa" "$work/timestamped.log" || fail "pack does not say it timestamped: $(cat "$work/timestamped.log")"
mkdir -p "$work/unpacked-timestamped"
(cd "$work/unpacked-timestamped" && unzip -q "$work/timestamped/$zip")
stamped="$work/unpacked-timestamped/${zip%.zip}"
count=0
for file in $(cd "$stamped" && find bin -name '*.dll' -o -name '*.exe' | LC_ALL=C sort); do
    osslsigncode verify -CAfile "$ca/ca.pem" -TSA-CAfile "$ca/ca.pem" -in "$stamped/$file" \
        > "$work/verify.log" 2>&1 || fail "the timestamped $file does not verify: $(tail -5 "$work/verify.log")"
    # verify succeeds whatever became of the timestamp: what it says of it decides.
    grep -q "^Countersignatures:" "$work/verify.log" && grep -q "Timestamp time: " "$work/verify.log" ||
        fail "$file has no timestamp"
    grep -q "^Timestamp Server Signature verification: ok" "$work/verify.log" &&
        grep -q "Subject: /CN=Vorlint Throwaway TSA" "$work/verify.log" ||
        fail "$file's timestamp does not verify against the CA: $(grep -i timestamp "$work/verify.log")"
    count=$((count + 1))
done
[ "$count" -eq 6 ] || fail "$count binaries in the timestamped package, expected 6"
# The server gone: signing fails, and no package is made without the timestamp.
stop_tsa
if "$pack" "$build" "$work/no-server" --sign "$ca/signer.p12" --timestamp "$tsa" > "$work/no-server.log" 2>&1; then
    fail "a package was made with the timestamp server down: $(cat "$work/no-server.log")"
fi
! ls "$work/no-server"/*.zip >/dev/null 2>&1 || fail "an archive was left with the timestamp server down"
echo "signing_test: $count binaries timestamped by $tsa, each timestamp verified against the CA;" \
    "none made without the server; $(( ($(date +%s%N) - started) / 1000000 )) ms"

# The signed libraries of both widths load and decorate.
cmake -DBUILD_DIR="$build" -DWORK="$work/example" -DSOURCE_DIR="$source_dir" -DPREFIX="$root" \
    -P "$source_dir/tests/example_test.cmake"
