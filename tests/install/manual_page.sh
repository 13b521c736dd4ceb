#!/usr/bin/env bash
# The manual page: groff and man render it without a warning, and it names every option and every
# format name that `tintora --help` shows. Options and formats are read from --help itself, so a
# new one in the program must come with its lines in the page. A word of the --format description
# counts as a format name when the program takes it (`--pick --format WORD` without a display
# fails on the display, not on the name).
source "$(dirname "$0")/lib.sh"
need groff man
page="$TINTORA_BUILD/packaging/tintora.1"
[ -f "$page" ] || fail "no $page (the build makes it)"
[ -f "$page.gz" ] || fail "no $page.gz (the build makes it)"
cmp <(gzip -dc "$page.gz") "$page" || fail "tintora.1.gz is not the page"

out=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed: $out"
[ -z "$out" ] || fail "groff warns: $out"
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) \
  || fail "man failed: $out"
[ -z "$out" ] || fail "man warns: $out"

help=$("$TINTORA_BIN" --help) || fail "tintora --help failed"
# The page's words as a reader sees them: font changes and escaped hyphens undone.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$page")
has_word() { grep -qE "(^|[^A-Za-z0-9-])$(printf '%s' "$1" | sed 's/[.$]/\\&/g')([^A-Za-z0-9-]|$)" <<<"$text"; }

options=$(grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" | sed -E 's/^[^-]*//' | sort -u)
[ -n "$options" ] || fail "no options found in --help"
missing=()
for o in $options; do has_word "$o" || missing+=("$o"); done

# The description of --format: its line up to the next option or an empty line.
format_text=$(awk '/^ +--format/ {on=1; print; next} on && (/^ +-/ || /^$/) {exit} on {print}' <<<"$help")
[ -n "$format_text" ] || fail "no --format in --help"
formats=()
for w in $(grep -oE '[A-Za-z][A-Za-z0-9]*(-[A-Za-z0-9]+)*' <<<"$format_text" | sort -u); do
  [[ $w == -* ]] && continue
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$TINTORA_BIN" --pick --format "$w" 2>&1 </dev/null) && continue
  grep -q "unknown format" <<<"$err" || formats+=("$w")
done
[ ${#formats[@]} -ge 10 ] || fail "only ${#formats[@]} format names found in --help: ${formats[*]}"
for f in "${formats[@]}"; do has_word "$f" || missing+=("format $f"); done
[ ${#missing[@]} = 0 ] || fail "the manual page lacks: ${missing[*]}"
echo "options: $(echo $options)"
echo "formats: ${formats[*]}"
echo PASS
