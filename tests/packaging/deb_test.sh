#!/usr/bin/env bash
# The .deb end to end: cpack builds it from the build tree, dpkg-deb lists the files a
# player needs, the desktop entry and metainfo validate, and the game unpacked into a
# temporary root starts headless from there (no checkout, no server, no network),
# reaches the gallery on the bundled catalogue and quits 0.
#   tests/packaging/deb_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1 version=$2 source=$3
work=$(mktemp -d /tmp/numbrush-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }

# gzip instead of the release's xz: the same files, a fraction of the time.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/numbrush_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || fail "no numbrush_*.deb in $work/pkg"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files.txt"
id=org.numbrush.Numbrush
expected=(/usr/bin/numbrush /usr/bin/numbrush-make-artwork /usr/bin/numbrush-make-catalogue
  /usr/bin/numbrush-generate-artwork /usr/bin/numbrush-render /usr/bin/numbrush-render-compare
  /usr/share/numbrush/palettes/freestyle.json /usr/share/numbrush/catalogue/catalogue.json
  /usr/share/numbrush/catalogue/LICENSE /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/man/man6/numbrush.6
  /usr/share/man/man1/numbrush-catalogue-server.1 /usr/share/doc/numbrush/LICENSE
  /usr/bin/numbrush-catalogue-server /usr/lib/systemd/system/numbrush-catalogue-server.service)
for size in 16 24 32 48 64 128 256 512; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do grep -qx "$file" "$work/files.txt" || fail "the package lacks $file"; done
svgs=$(grep -c '^/usr/share/numbrush/catalogue/svg/.*\.svg$' "$work/files.txt" || true)
[[ $svgs -gt 0 ]] || fail "the package has no bundled artworks"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2 libcurl libsqlite3; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib (shlibdeps): $depends"
done

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the metainfo does not validate"; }
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
[[ $(file -b --mime-type "$usr/share/icons/hicolor/64x64/apps/$id.png") == image/png ]] || fail "the 64 px icon is no PNG"

! grep -qF "$source/assets" "$usr/bin/numbrush" || fail "the game carries the checkout's assets path"
for program in numbrush numbrush-make-artwork numbrush-make-catalogue numbrush-generate-artwork numbrush-render \
  numbrush-render-compare numbrush-catalogue-server; do
  [[ $("$usr/bin/$program" --version) == "$program $version" ]] || fail "$program --version does not say $version"
done

# A player's environment: nothing of the build or the tests, a fresh home, no network.
home=$work/home
mkdir -p "$home"
cat >"$work/script.txt" <<SCRIPT
wait-for scene Main 30
wait-for idle 30
dump-state $work/state.json
quit
SCRIPT
(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin NUMBRUSH_NET_REACHABILITY=offline \
  "$usr/bin/numbrush" --headless --script "$work/script.txt" >"$work/game.log" 2>&1) ||
  { cat "$work/game.log" >&2; fail "the installed game did not quit 0"; }
state=$(tr -d ' \n' <"$work/state.json")
[[ $state == *'"scene":"Main"'* ]] || fail "the game did not reach the gallery: $state"
[[ $state == *'"catalogueSource":"embedded"'* ]] || fail "the game did not play the installed catalogue: $state"
[[ $state != *'"categoriesBasic":0'* && $state != *'"recentBasicArts":0'* ]] || fail "the gallery is empty: $state"
[[ -d $home/.local/share/numbrush ]] || fail "no data folder in the player's home"
[[ -e $home/.local/state/numbrush/numbrush.log ]] || fail "no log in the player's state folder"
[[ ! -e $home/.local/share/numbrush/numbrush.log ]] || fail "the log went into the data folder"

echo "deb_test: $(basename "$deb"), $(wc -l <"$work/files.txt") entries, installed $(du -sk "$usr" | cut -f1) KiB, Depends: $depends"
