#!/usr/bin/env bash
# Installs what the build and the Wine test bed need, only when something is missing.
set -euo pipefail

need=()
command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686-posix)
command -v i686-w64-mingw32-windres >/dev/null || need+=(binutils-mingw-w64-i686)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v x86_64-w64-mingw32-windres >/dev/null || need+=(binutils-mingw-w64-x86-64)
command -v wine >/dev/null || need+=(wine)
dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)  # Wine's 64-bit loader, for 64-bit targets
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
command -v import >/dev/null || need+=(imagemagick)
command -v cmake >/dev/null || need+=(cmake)
# The import library for the Microsoft linker, and that linker's stand-in in the tests.
command -v llvm-dlltool >/dev/null && command -v llvm-lib >/dev/null || need+=(llvm)
command -v lld-link >/dev/null || need+=(lld)
# The shipped build: clang and lld, and LLVM's tools for its PDBs (strip,
# PDB dumper, symbolizer).
command -v clang++ >/dev/null || need+=(clang)
command -v llvm-pdbutil >/dev/null && command -v llvm-strip >/dev/null &&
    command -v llvm-symbolizer >/dev/null && command -v llvm-readobj >/dev/null || need+=(llvm)
command -v ctest >/dev/null || need+=(cmake)
# The release archives, their signatures and the throwaway CA of the signing test.
command -v zip >/dev/null || need+=(zip)
command -v unzip >/dev/null || need+=(unzip)
command -v osslsigncode >/dev/null || need+=(osslsigncode)
command -v openssl >/dev/null || need+=(openssl)
# The signing test's throwaway time-stamping server.
command -v python3 >/dev/null || need+=(python3)
# The package's API reference; the bill of materials' validator and the
# client that fetches its schema (tools/fetch-cyclonedx-schema.sh).
command -v doxygen >/dev/null || need+=(doxygen)
/usr/bin/python3 -c 'import jsonschema' 2>/dev/null || need+=(python3-jsonschema)
command -v npm >/dev/null || need+=(npm)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
[ -f /usr/share/wine/fonts/marlett.ttf ] || need+=(fonts-wine)
command -v localedef >/dev/null || need+=(libc-bin)
[ -f /usr/share/i18n/locales/ja_JP ] || need+=(locales)
# Faces for the fourteen languages: Latin, Cyrillic and Turkish; Chinese, Japanese and Korean.
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || need+=(fonts-dejavu-core)
[ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ] || need+=(fonts-wqy-microhei)

if [ ${#need[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "ensure-deps: need root or sudo to install: ${need[*]}" >&2; exit 1; }
    sudo="sudo"
fi

echo "ensure-deps: installing ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "ensure-deps: adding the i386 architecture (wine32 needs it)"
    $sudo dpkg --add-architecture i386
fi
echo "ensure-deps: apt-get update"
$sudo apt-get update -qq
echo "ensure-deps: apt-get install"
# --reinstall: a package can be installed with its files gone (fonts-wine was so).
$sudo apt-get install -y -qq --no-install-recommends --reinstall "${need[@]}" >/dev/null
echo "ensure-deps: done"
