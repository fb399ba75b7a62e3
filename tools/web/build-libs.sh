#!/usr/bin/env bash
# Builds the libraries of the browser edition from their Debian source packages with Debian's
# emscripten, into a prefix cached outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/frostella/web-libs/<key>/
# where <key> names the compiler, each source version and a hash of this script (which holds
# the build options). A prefix that is complete is reused as it is; the script then prints its
# path and does nothing else. Usage: tools/web/build-libs.sh [--print-prefix]
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail

jobs=${JOBS:-$(nproc)}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/frostella/web-libs
script_path=$(readlink -f "${BASH_SOURCE[0]}")
# Debian's emcc needs Debian's acorn when it optimises.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Source package -> the build function below.
sources=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d openssl)

log() { echo "web-libs: $*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

src_list=/etc/apt/sources.list.d/frostella-web-src.sources

# A deb-src entry of our own for every Debian binary entry (same URIs, suites, components),
# and the source indexes fetched for that entry alone, so the binary indexes stay as they are.
ensure_deb_src() {
  if [ ! -f "$src_list" ]; then
    local tmp; tmp=$(mktemp)
    {
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print "#one-line " $0 }' "$f"
      done
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
        # deb822 stanzas: keep those of Debian's archives, their Types turned into deb-src.
        awk 'BEGIN { RS = ""; FS = "\n" }
             /(^|\n)Types:[^\n]*deb/ && /debian/ {
               out = ""
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^#/) continue
                 if ($i ~ /^Types:/) $i = "Types: deb-src"
                 out = out $i "\n"
               }
               print out
             }' "$f"
      done
    } > "$tmp"
    # One-line entries are rewritten as deb822 stanzas so the whole file is one format.
    awk '/^#one-line / { sub(/^#one-line deb-src /, "");
           n = split($0, w, " "); opts = ""
           if (w[1] ~ /^\[/) { opts = w[1]; gsub(/[\[\]]/, "", opts); shift = 1 } else shift = 0
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", w[1+shift], w[2+shift]
           for (i = 3 + shift; i <= n; i++) printf " %s", w[i]
           printf "\n"
           if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/ .*/, "", opts); printf "Signed-By: %s\n", opts }
           printf "\n"; next }
         { print }' "$tmp" > "$tmp.2"
    if ! grep -q '^Types: deb-src' "$tmp.2"; then
      log "no Debian binary entry found in /etc/apt/sources.list*; cannot add deb-src"; exit 1
    fi
    as_root install -m 0644 "$tmp.2" "$src_list"
    rm -f "$tmp" "$tmp.2"
    log "added $src_list"
  fi
  if ! apt-cache showsrc libsdl2 >/dev/null 2>&1 || [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
    log "fetching the source indexes"
    as_root apt-get update -q -o Dir::Etc::sourcelist="$src_list" -o Dir::Etc::sourceparts=- \
      -o APT::Get::List-Cleanup=0 >&2
  fi
}

# The version apt would fetch for a source package (from the indexes, no network).
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null | awk -F"'" '/\.dsc/ { print $2 }' \
    | sed -E 's/.*_([^_]+)\.dsc$/\1/' | head -n1 | url_decode
}

url_decode() { local text; read -r text || true; printf '%b\n' "${text//%/\\x}"; }

ensure_deb_src
# The version is read from emcc's whole output, kept in a variable: a pipe into `head` may
# close before emcc (a Python program) has written its last line, and under pipefail its
# BrokenPipeError would stop the build.
emcc_output=$(emcc --version) || { log "emcc --version failed"; exit 1; }
emcc_first_line=${emcc_output%%$'\n'*}
[[ $emcc_first_line =~ ([0-9]+\.[0-9]+\.[0-9]+) ]] || { log "no version in emcc's output: $emcc_first_line"; exit 1; }
emcc_version=${BASH_REMATCH[1]}
declare -A version
summary="emcc $emcc_version"
for s in "${sources[@]}"; do
  version[$s]=$(source_version "$s")
  [ -n "${version[$s]}" ] || { log "no source version found for $s"; exit 1; }
  summary+=$'\n'"$s ${version[$s]}"
done
key="emcc${emcc_version}-sdl${version[libsdl2]%%+*}-$(printf '%s\n%s' "$summary" "$(sha256sum < "$script_path")" | sha256sum | cut -c1-12)"
prefix="$cache_root/$key"

if [ "${1:-}" = "--print-prefix" ]; then echo "$prefix"; exit 0; fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# One build of a given key at a time (two clones may start one together).
mkdir -p "$cache_root"
lock_file="$cache_root/$key.lock"
exec 9>>"$lock_file"
if ! flock -n 9; then
  # Another build of the same libraries is running (another clone, or a second make): say so,
  # and who, rather than wait without a word; it takes some minutes.
  holder=$(cat "$lock_file.owner" 2>/dev/null || true)
  log "waiting for another build of the browser edition's libraries to finish${holder:+ ($holder)}"
  log "  (the lock $lock_file; its prefix $prefix)"
  waited_from=$(date +%s)
  flock 9
  log "the other build ended after $(( $(date +%s) - waited_from )) s; going on"
fi
echo "process $$ on $(hostname), started $(date -u '+%Y-%m-%d %H:%M:%S UTC')" > "$lock_file.owner"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

command -v emcmake >/dev/null || { log "emscripten is missing (tools/install-deps.sh installs it)"; exit 1; }
# An interrupted build keeps the libraries it finished (each has its stamp) and redoes the rest.
rm -rf "$prefix.work"
mkdir -p "$prefix" "$prefix.work"
work="$prefix.work"
started=$(date +%s)

fetch() { # source package -> its unpacked folder (Debian's patches applied)
  local s=$1 v=${version[$1]}
  mkdir -p "$work/$s"
  (cd "$work/$s" && apt-get source -q "$s=$v" >&2) || { log "apt-get source $s=$v failed"; exit 1; }
  find "$work/$s" -mindepth 1 -maxdepth 1 -type d | head -n1
}

cmake_lib() { # folder, options...
  local dir=$1; shift
  [ -d "$dir" ] || { log "no source folder"; exit 1; }
  emcmake cmake -S "$dir" -B "$dir/_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$dir/_build" -j "$jobs" >&2
  cmake --install "$dir/_build" >&2
}

build_libsdl2() {
  cmake_lib "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  local dir; dir=$(fetch freetype)
  # The game's fonts are TrueType (glyf outlines, their own hinting): FreeType's TrueType
  # driver, the sfnt tables, glyph names, the auto-hinter and the two rasterisers are kept;
  # the other font formats' drivers (CFF, Type 1, CID, PFR, Type 42, Windows FNT, PCF, BDF),
  # the PostScript hinter and the SDF and SVG renderers are left out of its module list.
  cat > "$dir/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  cmake_lib "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_libsdl2-ttf() {
  cmake_lib "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_libsdl2-image() {
  cmake_lib "$(fetch libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_VENDORED=OFF
}
build_libsdl2-mixer() {
  cmake_lib "$(fetch libsdl2-mixer)" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
}
build_box2d() {
  cmake_lib "$(fetch box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF
}
# What the browser edition asks of libcrypto: AES-256-CBC with a key derived by MD5
# (EVP_BytesToKey) and base64 (lib_ads/house/cipher.cpp). OpenSSL's default provider links
# every algorithm it is built with, so the rest is left out of the build: 0.7 MB of wasm.
openssl_left_out=(
  no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des
  no-dh no-dsa no-ec no-ec2m no-idea no-md4 no-mdc2 no-ocb no-ocsp no-poly1305 no-rc2 no-rc4
  no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts
  no-whirlpool no-legacy no-deprecated
  # Its error texts and source file names: nothing here prints OpenSSL's errors.
  no-err no-autoerrinit no-filenames
)
build_openssl() { # libcrypto and its headers only; plain C, no threads, no sockets
  local dir; dir=$(fetch openssl)
  (cd "$dir" &&
    emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests \
      no-afalgeng no-async no-sock no-ui-console "${openssl_left_out[@]}" --prefix="$prefix" --libdir=lib >&2 &&
    emmake make -j "$jobs" CROSS_COMPILE= build_libs >&2 &&
    mkdir -p "$prefix/include" "$prefix/lib" &&
    cp -r include/openssl "$prefix/include/" &&
    cp libcrypto.a libssl.a "$prefix/lib/")
}

for s in "${sources[@]}"; do
  [ -f "$prefix/.built-$s" ] && continue
  t0=$(date +%s)
  log "building $s ${version[$s]}"
  "build_$s"
  touch "$prefix/.built-$s"
  log "built $s in $(( $(date +%s) - t0 )) s"
done

printf '%s\n' "$summary" > "$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
log "all built in $(( $(date +%s) - started )) s into $prefix"
echo "$prefix"
