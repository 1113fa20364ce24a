#!/usr/bin/env bash
# Installs the build into temporary roots (once staged with DESTDIR under the prefix /usr, once
# straight into a prefix of its own) and checks what landed: the program runs from its new
# place on the installed song library and lists a real song exactly as the build's program
# does; the library carries its version with both links; a program compiled against the
# installed headers links and runs; the resources, manual page, desktop entry and icons are
# where the installed program and the desktop look for them.
# Usage: install_test.sh CMAKE BUILD_DIR BUILT_PROGRAM CXX SONG [CXXFLAGS]
# (CXXFLAGS: the sanitizer options of the build, which a program on its library needs too).
set -u
cmake=$1 build=$2 built=$3 cxx=$4 song=$5 cxxflags=${6:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need_file() { [ -f "$1" ] || fail "missing $1"; }

check_prefix() {  # $1: the installed prefix as found on disk
  local p=$1
  need_file "$p/bin/zelmora"
  [ -x "$p/bin/zelmora" ] || fail "$p/bin/zelmora is not executable"
  # The versioned library and its two links.
  need_file "$p/lib/libsongcore.so.0.1"
  [ "$(readlink "$p/lib/libsongcore.so.0")" = libsongcore.so.0.1 ] || fail "libsongcore.so.0 does not name libsongcore.so.0.1"
  [ "$(readlink "$p/lib/libsongcore.so")" = libsongcore.so.0 ] || fail "libsongcore.so does not name libsongcore.so.0"
  objdump -p "$p/lib/libsongcore.so.0.1" | grep -q 'SONAME *libsongcore.so.0$' || fail "libsongcore's SONAME is not libsongcore.so.0"
  for lib in core mm ui mm-rtmidi; do need_file "$p/lib/zelmora/libzelmora-$lib.so"; done
  for h in songcore.h song.h track.h bar.h event.h link.h export.h version.h render.h; do need_file "$p/include/songcore/$h"; done
  for f in resources.txt zelmora.menu zelmora.accel tape.dlg about.dlg zelmora.hlp zelmora.txt pictures/about.png; do
    need_file "$p/share/zelmora/$f"
  done
  [ -e "$p/share/zelmora/desktop" ] && fail "the desktop entry's folder was copied into share/zelmora"
  need_file "$p/share/man/man1/zelmora.1"
  need_file "$p/share/applications/zelmora.desktop"
  need_file "$p/share/icons/hicolor/scalable/apps/zelmora.svg"
  for s in 16 32 48 64 128 256; do
    local icon="$p/share/icons/hicolor/${s}x${s}/apps/zelmora.png"
    need_file "$icon"
    # A PNG of that size: the width and height of its header, big-endian.
    [ "$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')" = "$(printf '%08x%08x' "$s" "$s")" ] || fail "$icon is not $s x $s"
  done

  # The installed program loads the installed library, not the build's.
  local loaded
  loaded=$(ldd "$p/bin/zelmora" | awk '$1 == "libsongcore.so.0" { print $3 }')
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$p/lib/libsongcore.so.0.1")" ] \
    || fail "the installed program does not load $p/lib/libsongcore.so.0.1 but '$loaded'"
  loaded=$(ldd "$p/bin/zelmora" | awk '$1 == "libzelmora-ui.so" { print $3 }')
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$p/lib/zelmora/libzelmora-ui.so")" ] \
    || fail "the installed program does not load $p/lib/zelmora/libzelmora-ui.so but '$loaded'"
  local got want rc
  got=$(env -u ZELMORA_RESOURCES "$p/bin/zelmora" --listing "$song"); rc=$?
  [ $rc -eq 0 ] || fail "installed zelmora --listing ended with status $rc"
  want=$("$built" --listing "$song")
  [ -n "$got" ] || fail "installed zelmora --listing printed nothing"
  [ "$got" = "$want" ] || fail "the installed program's listing differs from the build's"
  [ "$(echo "$got" | head -1)" = " file_O.K " ] || fail "the listing does not start with the reader's success line"
  [ "$(echo "$got" | grep -c 'NEW TRACK')" -ge 2 ] || fail "the listing shows fewer than two tracks"
  # The installed program finds its module of MIDI ports beside its multimedia library.
  got=$(env -u ZELMORA_MIDI_CAPTURE -u ZELMORA_MIDI_LOOPBACK -u ZELMORA_MIDI_REPLAY ZELMORA_SOUNDFONT=/nonexistent.sf2 \
        "$p/bin/zelmora" --devices 2>&1)
  case $got in *"cannot be listed"*) fail "the installed program cannot load its module of MIDI ports: $got" ;; esac
  "$p/bin/zelmora" --version | grep -q '^zelmora 0.1 (songcore 0.1)$' || fail "--version: $("$p/bin/zelmora" --version)"
}

# Staged under DESTDIR for the prefix /usr, as a package build does.
DESTDIR="$root/stage" "$cmake" --install "$build" --prefix /usr > "$root/install.log" 2>&1 || { cat "$root/install.log"; fail "cmake --install with DESTDIR failed"; }
check_prefix "$root/stage/usr"
# Straight into a prefix of its own.
"$cmake" --install "$build" --prefix "$root/opt/zelmora" > "$root/install2.log" 2>&1 || { cat "$root/install2.log"; fail "cmake --install --prefix failed"; }
check_prefix "$root/opt/zelmora"

# A program of someone else's, compiled against the installed headers and library.
p="$root/opt/zelmora"
cat > "$root/user.cpp" <<'CPP'
#include <cstdio>
#include "songcore/songcore.h"
#include "songcore/version.h"
int main() { std::printf("%s\n", SongcoreVersion()); return 0; }
CPP
# shellcheck disable=SC2086  # the flags are words
if "$cxx" $cxxflags -std=c++20 -I"$p/include" "$root/user.cpp" -L"$p/lib" -lsongcore -Wl,-rpath,"$p/lib" -o "$root/user" 2> "$root/cc.log"; then
  [ "$("$root/user")" = 0.1 ] || fail "a program on the installed library printed '$("$root/user")'"
else
  cat "$root/cc.log"; fail "a program does not compile and link against the installed headers and library"
fi

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$p/share/applications/zelmora.desktop" || fail "desktop-file-validate refuses the desktop entry"
else
  echo "desktop-file-validate is not installed (package desktop-file-utils): the desktop entry is not validated"
fi
grep -q '^Exec=zelmora %f$' "$p/share/applications/zelmora.desktop" || fail "the desktop entry does not start zelmora with the file"
grep -q '^MimeType=audio/midi;audio/x-midi;$' "$p/share/applications/zelmora.desktop" || fail "the desktop entry names no MIDI type"

[ $failures -eq 0 ] && echo "installed and checked: $root/stage/usr and $root/opt/zelmora"
exit $((failures != 0))
