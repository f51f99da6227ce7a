#!/usr/bin/env bash
# Usage: install-check.sh BUILD_DIR VERSION gui|nogui
# Installs BUILD_DIR with prefix /usr into a scratch DESTDIR and checks the
# installed tree; every failed check is reported, then the status is 1.
set -uo pipefail
build=$1 version=$2 kind=$3
app_id=org.example.Terzine

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null; then
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$root/usr

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Exactly these files, so that nothing is forgotten and nothing strays in.
check_file_list() {
  local expected=(
    usr/bin/terzine-sim
    usr/share/bash-completion/completions/terzine-sim
    usr/share/doc/terzine/changelog.gz
    usr/share/doc/terzine/copyright
    usr/share/man/man1/terzine-sim.1.gz
  )
  if [[ $kind == gui ]]; then
    expected+=(
      usr/bin/terzine
      usr/share/applications/$app_id.desktop
      usr/share/metainfo/$app_id.metainfo.xml
      usr/share/icons/hicolor/scalable/apps/$app_id.svg
      usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/$app_id.png
      usr/share/man/man1/terzine.1.gz
    )
  fi
  local found
  found=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
  if [[ $found != "$(printf '%s\n' "${expected[@]}" | sort)" ]]; then
    fail "installed files differ from the expected list:"
    diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$found")
  fi
}

# Without a display, --version and --help still answer on standard output.
check_terminal_answers() {
  local program out
  for program in terzine-sim terzine; do
    [[ -x $usr/bin/$program ]] || continue
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$program" --version 2>&1)
    [[ $out == "$program $version" ]] || fail "$program --version printed '$out'"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$program" --help 2>/dev/null) ||
      fail "$program --help failed"
    grep -q "^Usage: $program " <<<"$out" || fail "$program --help printed no usage line"
  done
}

check_manual_pages() {
  local page warnings
  for page in "$usr"/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns on ${page##*/}: $warnings"
    zcat "$page" | head -1 | grep -q "\"terzine $version\"" || fail "${page##*/} does not name version $version"
  done
}

# Every long option that terzine-sim's help lists is in its manual page and
# in its completion.
check_options_in_step() {
  local sim=$usr/bin/terzine-sim option
  local man completion
  man=$(zcat "$usr/share/man/man1/terzine-sim.1.gz")
  completion=$(<"$usr/share/bash-completion/completions/terzine-sim")
  for option in $({ "$sim" --help; "$sim" study --help; "$sim" sweep --help; "$sim" merge --help; "$sim" exact --help; } | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$man" || fail "terzine-sim.1 lacks $option"
    grep -qE -- "(^|[ \"'])$option( |\"|'|\$)" <<<"$completion" || fail "the completion lacks $option"
  done
}

# What the completion offers for a command line, cursor at its end.
complete_line() {
  bash --norc --noprofile -c '
    source "$1"
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$2 COMP_POINT=${#2}
    _terzine_sim
    echo "${COMPREPLY[*]}"' _ "$usr/share/bash-completion/completions/terzine-sim" "$1"
}

check_completion() {
  local registered
  registered=$(bash --norc --noprofile -c 'source "$1" && complete -p terzine-sim' _ \
    "$usr/share/bash-completion/completions/terzine-sim" 2>&1)
  [[ $registered == "complete -F _terzine_sim terzine-sim" ]] || fail "completion not registered: $registered"
  local cases=(
    "terzine-sim --me|--method"
    "terzine-sim --method |auto manual"
    "terzine-sim --method m|manual"
    "terzine-sim st|study"
    "terzine-sim sw|sweep"
    "terzine-sim ex|exact"
    "terzine-sim exact --q|--quiet"
    "terzine-sim sweep --st|--stop-win --stop-loss --stake-cap"
    "terzine-sim study --qu|--quiet"
    "terzine-sim study --max|--max-spins"
    "terzine-sim study --sh|--shard"
    "terzine-sim me|merge"
    "terzine-sim merge --j|--json"
    "terzine-sim --qu|"
    "terzine-sim --seed |"
  )
  local case line want got
  for case in "${cases[@]}"; do
    line=${case%|*} want=${case#*|}
    got=$(complete_line "$line")
    [[ $got == "$want" ]] || fail "completing '$line' gave '$got', not '$want'"
  done
}

check_desktop_files() {
  local desktop=$usr/share/applications/$app_id.desktop
  local metainfo=$usr/share/metainfo/$app_id.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli validate: $(appstreamcli validate --no-net "$metainfo")"
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -x $usr/bin/$exec ]] || fail "the desktop entry starts '$exec', which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [[ $icon == "$app_id" ]] || fail "the desktop entry's icon is '$icon'"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  local hicolor=$usr/share/icons/hicolor size
  file -b "$hicolor/scalable/apps/$icon.svg" | grep -q "SVG" || fail "the scalable icon is no SVG"
  for size in 48 128 256; do
    file -b "$hicolor/${size}x$size/apps/$icon.png" | grep -q "PNG image data, $size x $size," ||
      fail "the ${size}x$size icon is not a $size-pixel PNG"
  done
}

check_file_list
check_terminal_answers
check_manual_pages
check_options_in_step
check_completion
[[ $kind == gui ]] && check_desktop_files

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree checked ($kind)"
