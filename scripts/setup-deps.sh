#!/usr/bin/env bash
# Installs what zsetup needs on a Debian 12 machine, as root, idempotently:
# the host and mingw toolchains (i686 and x86_64), clang with libFuzzer
# (./dev fuzz), the libraries, readers of our output (exiftool, pefile), GNU
# time (peak memory), man and groff (the man page), dpkg-dev (the .deb),
# Wine with Xvfb (wine64 always; wine32 where the kernel runs 32-bit
# programs), the zh_CN locale, and zlib, libjpeg-turbo and liblzma (xz-utils)
# cross-built for both mingw targets into a cache that outlives build trees.
# Prints their prefixes last, as ZSETUP_ZLIB_PREFIX_WIN32=...,
# ZSETUP_ZLIB_PREFIX_WIN64=..., ZSETUP_JPEG_PREFIX_WIN32=...,
# ZSETUP_JPEG_PREFIX_WIN64=..., ZSETUP_LZMA_PREFIX_WIN32=... and
# ZSETUP_LZMA_PREFIX_WIN64=... lines.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ZSETUP_CACHE=${ZSETUP_CACHE:-/var/cache/zsetup}
# The build options are part of the name: a cache made with other options is
# never taken for this one, so changing them rebuilds.
zlib_prefix() { echo "$ZSETUP_CACHE/zlib-$1-static-o3-sections-nogzip"; }
jpeg_prefix() { echo "$ZSETUP_CACHE/libjpeg-turbo-$1-os-nosimd-noarith-noprogressive-decodeonly-bgraonly"; }
lzma_prefix() { echo "$ZSETUP_CACHE/liblzma-$1-static-lzmaonly-small-vistathreads"; }

log() { printf '[setup] %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -ne 0 ]; then
        log "installing missing dependencies needs root: $*"
        exit 1
    fi
}

PACKAGES=(
    cmake g++ make pkg-config
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    zlib1g-dev libjpeg-dev liblzma-dev
    googletest libtomlplusplus-dev libcli11-dev
    wine wine64 xvfb xdotool x11-utils imagemagick fonts-wqy-microhei
    icoutils liblnk-utils nasm dpkg-dev patch locales qpdf pigz python3 clang-format
    clang libclang-rt-14-dev clang-tidy shellcheck
    osslsigncode openssl
    libimage-exiftool-perl python3-pefile python3-yaml python3-jsonschema time
    man-db groff-base
)

# wine32 only where it can start: on a kernel without the i386 ABI it is dead
# weight, and Debian's wine wrappers would pick its loader over wine64's.
if "$here/host-runs-i386" 2>/dev/null; then
    PACKAGES+=(wine32:i386)
fi

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

have_deb_src() {
    grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}

install_packages() {
    local need=()
    mapfile -t need < <(missing_packages)
    local need_src=0
    have_deb_src || need_src=1
    if [ ${#need[@]} -eq 0 ] && [ $need_src -eq 0 ]; then
        return
    fi
    as_root "${need[*]}"
    if [[ " ${need[*]} " == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "adding the i386 architecture (wine32)"
        dpkg --add-architecture i386
    fi
    if [ $need_src -eq 1 ]; then
        log "adding a deb-src entry for Debian's main archive"
        cat >/etc/apt/sources.list.d/zsetup-deb-src.sources <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    fi
    log "apt-get install ${need[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

generate_locales() {
    local want
    for want in zh_CN.UTF-8 en_US.UTF-8; do
        local norm=${want/UTF-8/utf8}
        if ! locale -a 2>/dev/null | grep -qx "$norm"; then
            as_root "locale $want"
            log "generating locale $want"
            localedef -i "${want%%.*}" -f UTF-8 "$want"
        fi
    done
}

# debian_source PACKAGE WORK: Debian's source of PACKAGE unpacked in WORK;
# prints its tree.
debian_source() {
    (cd "$2" && apt-get source -qq "$1" >/dev/null 2>&1)
    local src
    src=$(find "$2" -maxdepth 1 -type d -name "$1-*" | head -n1)
    [ -n "$src" ] || { log "apt-get source $1 gave no source tree"; exit 1; }
    echo "$src"
}

# cross_build WHAT PACKAGE TRIPLE PREFIX ARCHIVE HEADER RECIPE [ARGS...]:
# unless PREFIX holds lib/ARCHIVE and include/HEADER already, unpacks Debian's
# source of PACKAGE in a scratch folder and runs
# RECIPE SOURCE SCRATCH TRIPLE PREFIX [ARGS...], which installs into PREFIX.
cross_build() {
    local what=$1 package=$2 triple=$3 prefix=$4 archive=$5 header=$6 recipe=$7
    shift 7
    if [ -f "$prefix/lib/$archive" ] && [ -f "$prefix/include/$header" ]; then
        return
    fi
    as_root "$what for mingw $triple"
    log "cross-building $what for $triple into $prefix"
    local work
    work=$(mktemp -d)
    # Once: the trap would otherwise stay for every later function's return.
    trap 'rm -rf "$work"; trap - RETURN' RETURN
    local src
    src=$(debian_source "$package" "$work")
    "$recipe" "$src" "$work" "$triple" "$prefix" "$@"
}

# zlib_recipe SOURCE SCRATCH TRIPLE PREFIX [CFLAGS...]
zlib_recipe() {
    local src=$1 triple=$3 prefix=$4
    shift 4
    # zlib's own -O3, so inflating is as fast as with the archive's mingw
    # zlib, plus sections per function: the stub inflates and never deflates,
    # and its link drops the rest (8 KB of the win32 stub). No gzip streams:
    # nothing here reads or writes one, and their CRC would bring its tables.
    (cd "$src" && CHOST="$triple" CFLAGS="-O3 -ffunction-sections -fdata-sections -DNO_GZIP $*" \
        ./configure --static --prefix="$prefix" >/dev/null &&
        make -s -j"$(nproc)" libz.a >/dev/null && make -s install >/dev/null)
}

# libjpeg_recipe SOURCE SCRATCH TRIPLE PREFIX PROCESSOR [CFLAGS...]
libjpeg_recipe() {
    local src=$1 work=$2 triple=$3 prefix=$4 processor=$5
    shift 5
    local cflags="-ffunction-sections -fdata-sections -DNO_GETENV $*"
    cat >"$work/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $triple-gcc)
set(CMAKE_CXX_COMPILER $triple-g++)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
TC
    # The stub decodes at full size with the accurate integer IDCT and fancy
    # upsampling, libjpeg's defaults: the other IDCTs, output scaling, merged
    # upsampling and colour quantization are configured out (jmorecfg.h is
    # where libjpeg is configured), and the pixels come out the same. So are
    # progressive JPEGs and their block smoothing: the builder takes only
    # baseline and extended pictures.
    sed -i -E 's/^#define (DCT_IFAST_SUPPORTED|DCT_FLOAT_SUPPORTED|IDCT_SCALING_SUPPORTED|UPSAMPLE_MERGING_SUPPORTED|QUANT_1PASS_SUPPORTED|QUANT_2PASS_SUPPORTED|D_PROGRESSIVE_SUPPORTED|BLOCK_SMOOTHING_SUPPORTED)\b/#undef \1/' \
        "$src/jmorecfg.h"
    # Its colour converters keep the one pixel layout the stub asks for.
    patch -s -d "$src" -p1 <"$here/patches/libjpeg-bgra-only.patch"
    mkdir -p "$prefix"
    # Only what the stub needs, as small as it comes: the stub decodes two
    # small pictures once, so SIMD (which also drags the encoder's kernels in
    # through its dispatch table) and arithmetic coding buy nothing; sections
    # per function let the stub's link drop the encoder; no getenv (JPEGMEM),
    # whose sscanf brings the C library's scanf in.
    cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$cflags" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_ARITH_DEC=OFF -DWITH_ARITH_ENC=OFF \
        -DWITH_TURBOJPEG=OFF >/dev/null
    cmake --build "$work/build" -j"$(nproc)" >/dev/null
    cmake --install "$work/build" >/dev/null
}

# liblzma_recipe SOURCE SCRATCH TRIPLE PREFIX [CFLAGS...]
liblzma_recipe() {
    local src=$1 triple=$3 prefix=$4
    shift 4
    # The library only, static. The builder packs with LZMA2 on Windows'
    # own threads; the stub links the decoder alone, its sections dropped
    # with the rest of what it does not call. Small: the decoder's loops are
    # not unrolled (11 KB of the win32 stub), and at -O2 it decodes as fast;
    # the packed bytes are the same.
    (cd "$src" && ./configure -q --host="$triple" --prefix="$prefix" --disable-shared --enable-static \
        --enable-encoders=lzma1,lzma2 --enable-decoders=lzma1,lzma2 --enable-match-finders=hc4,bt4 \
        --enable-checks=crc32,crc64 --enable-threads=vista --disable-xz --disable-xzdec --disable-lzmadec \
        --disable-lzmainfo --disable-lzma-links --disable-scripts --disable-doc --disable-nls --enable-small \
        CFLAGS="-O2 -ffunction-sections -fdata-sections $*" >/dev/null &&
        make -s -j"$(nproc)" -C src/liblzma >/dev/null && make -s -C src/liblzma install >/dev/null)
}

install_packages
generate_locales
# No unwind tables on i686: no exception passes through C code. x86_64 keeps
# them, they are part of its calling convention: the error path's longjmp
# unwinds through libjpeg's frames with them.
cross_build zlib zlib i686-w64-mingw32 "$(zlib_prefix mingw32)" libz.a zlib.h \
    zlib_recipe -fno-asynchronous-unwind-tables
cross_build zlib zlib x86_64-w64-mingw32 "$(zlib_prefix mingw64)" libz.a zlib.h zlib_recipe
cross_build libjpeg-turbo libjpeg-turbo i686-w64-mingw32 "$(jpeg_prefix mingw32)" libjpeg.a jpeglib.h \
    libjpeg_recipe X86 -fno-asynchronous-unwind-tables
cross_build libjpeg-turbo libjpeg-turbo x86_64-w64-mingw32 "$(jpeg_prefix mingw64)" libjpeg.a jpeglib.h \
    libjpeg_recipe AMD64
cross_build liblzma xz-utils i686-w64-mingw32 "$(lzma_prefix mingw32)" liblzma.a lzma.h \
    liblzma_recipe -fno-asynchronous-unwind-tables
cross_build liblzma xz-utils x86_64-w64-mingw32 "$(lzma_prefix mingw64)" liblzma.a lzma.h liblzma_recipe
echo "ZSETUP_ZLIB_PREFIX_WIN32=$(zlib_prefix mingw32)"
echo "ZSETUP_ZLIB_PREFIX_WIN64=$(zlib_prefix mingw64)"
echo "ZSETUP_JPEG_PREFIX_WIN32=$(jpeg_prefix mingw32)"
echo "ZSETUP_JPEG_PREFIX_WIN64=$(jpeg_prefix mingw64)"
echo "ZSETUP_LZMA_PREFIX_WIN32=$(lzma_prefix mingw32)"
echo "ZSETUP_LZMA_PREFIX_WIN64=$(lzma_prefix mingw64)"
