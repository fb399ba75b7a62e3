#!/bin/bash
# The Markdown documents say what they show: every relative link leads to a file (and to a
# heading of it, where the link names one), every file of the sources they name is there, and
# every example run of the program works as written.
#
# The examples: in a ```sh block, each command that starts `build/release/frostella` or
# `bash tools/maker-server/with-kit.sh` and runs headless (or asks for --help). Each runs in a
# folder of its own, with `build/release` and `tools` there as in a clone, the documents and
# photos in that folder, `walk.txt` the ```script block of the same document (or, when it
# has none, the one of docs/running.md), and each block whose fence names a file after its
# language (```json sandbox.json) that file. A command must end with exit 0, and each picture its
# script saves with `shot` must be there afterwards. A frostella command in a block of another
# kind would never be run, so it fails the check too.
#
# usage: docs_examples.sh REPO BUILD_DIR OUT_DIR
set -u
repo=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
out=$3
rm -rf "$out"
mkdir -p "$out"
faults=0
fault() {
  echo "FAULT: $*"
  faults=$((faults + 1))
}

# The Markdown files of the sources (no build output, no installed packages).
mapfile -t docs < <(cd "$repo" && find . -name '*.md' -not -path './build*' -not -path '*/node_modules/*' \
  -not -path './.git/*' | sed 's|^\./||' | sort)

# The text of a document outside its fenced blocks, inline code taken out.
prose() {
  awk '/^[ \t]*```/ { fenced = !fenced; next } !fenced' "$1" | sed 's/`[^`]*`//g'
}

# GitHub's anchor for a heading: lower case, punctuation but "-" and "_" dropped, spaces as "-".
raw_slugs() {
  awk '/^[ \t]*```/ { fenced = !fenced; next } !fenced' "$1" | grep -E '^#{1,6} ' | sed -E 's/^#+ +//' |
    tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for doc in "${docs[@]}"; do
  dir=$(dirname "$repo/$doc")
  while IFS= read -r target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=""
    [[ "$target" == *"#"* ]] && anchor=${target#*#}
    file="$repo/$doc"
    [ -n "$path" ] && file="$dir/$path"
    if [ ! -e "$file" ]; then
      fault "$doc links to $target, which is not there"
      continue
    fi
    if [ -n "$anchor" ] && [[ "$file" == *.md ]] && ! raw_slugs "$file" | grep -qxF "$anchor"; then
      fault "$doc links to $target: no such heading in $path"
    fi
  done < <(prose "$repo/$doc" | grep -oE '\]\([^) ]+\)' | sed -E 's/^\]\(//; s/\)$//')
done

# A file of the sources named in inline code (`src/app/settings.cpp`, `src/app/persistence.*`)
# is there: a document that names a file moved away sends its reader nowhere. Names holding
# a placeholder (`<target>`, `{h,cpp}`) are left alone.
for doc in "${docs[@]}"; do
  while IFS= read -r path; do
    case "$path" in *'<'* | *'{'*) continue ;; esac
    (cd "$repo" && compgen -G "$path" >/dev/null) || (cd "$repo" && compgen -G "$path*" >/dev/null) ||
      fault "$doc names $path, which is not there"
  done < <(awk '/^[ \t]*```/ { fenced = !fenced; next } !fenced' "$repo/$doc" |
    grep -oE '`(src|tests|tools|bench|web|assets|docs|resources)/[^` ]*`' | tr -d '`' | sort -u)
done

# A document's fenced blocks of one kind, each block's lines joined where they end in "\".
blocks_of() {
  awk -v kind="$2" '
    /^[ \t]*```/ {
      if (!fenced) { fenced = 1; info = $0; sub(/^[ \t]*```/, "", info); inside = (info == kind); next }
      if (inside) print "\x1e"; fenced = 0; inside = 0; next
    }
    inside { print }' "$1"
}
first_script() {
  blocks_of "$1" script | awk '/^\x1e$/ { exit } { print }'
}
commands_of() {
  blocks_of "$1" sh | grep -v $'^\x1e$' | sed -e ':a' -e '/\\$/N; s/\\\n[ \t]*/ /; ta' |
    grep -E '^(build/release/frostella|bash tools/maker-server/with-kit\.sh) ' |
    grep -E -- '--headless|--help'
}

# The blocks of a document whose fence names a file ("```json sandbox.json"), written into a
# folder. A name is one plain file name, never a path.
write_named_files() {
  awk -v dir="$2" '
    /^[ \t]*```/ {
      if (!fenced) {
        fenced = 1; name = ""; info = $0; sub(/^[ \t]*```/, "", info)
        if (info ~ /^[a-z]+ [A-Za-z0-9._-]+$/) { name = info; sub(/^[a-z]+ /, "", name); printf "" > (dir "/" name) }
        next
      }
      fenced = 0; if (name != "") close(dir "/" name); name = ""; next
    }
    fenced && name != "" { print > (dir "/" name) }' "$1"
}

default_script=$(first_script "$repo/docs/running.md")
[ -n "$default_script" ] || fault "docs/running.md has no example script"
runs=0
for doc in "${docs[@]}"; do
  # A program run written in a block that is not "sh" is never tried.
  if awk '/^[ \t]*```/ { if (!fenced) { fenced = 1; info = $0; sub(/^[ \t]*```/, "", info); next } fenced = 0; next }
          fenced && info != "sh" && /^build\/release\/frostella / { found = 1 } END { exit !found }' "$repo/$doc"; then
    fault "$doc runs build/release/frostella in a block that is not \`\`\`sh, so it is never tried"
  fi
  script=$(first_script "$repo/$doc")
  [ -n "$script" ] || script=$default_script
  while IFS= read -r command; do
    runs=$((runs + 1))
    work="$out/run-$runs"
    mkdir -p "$work/build" "$work/documents" "$work/photos"
    ln -s "$build" "$work/build/release"
    ln -s "$repo/tools" "$work/tools"
    printf '%s\n' "$script" >"$work/walk.txt"
    write_named_files "$repo/$doc" "$work"
    echo "== $doc: $command"
    (cd "$work" && XDG_DATA_HOME="$work/documents" XDG_PICTURES_DIR="$work/photos" SDL_AUDIODRIVER=dummy \
      timeout 300 bash -c "$command") >"$work/output.txt" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
      fault "$doc: '$command' ended with exit $status:"
      sed 's/^/    /' "$work/output.txt"
      continue
    fi
    if [[ "$command" == *--help* ]] && ! grep -q '^usage: frostella' "$work/output.txt"; then
      fault "$doc: '$command' printed no usage"
    fi
    if [[ "$command" == *walk.txt* ]]; then
      while IFS= read -r shot; do
        [ -s "$work/$shot" ] || fault "$doc: '$command' saved no $shot"
      done < <(printf '%s\n' "$script" | sed -nE 's/^shot +([^ #]+).*/\1/p')
    fi
  done < <(commands_of "$repo/$doc")
done
[ "$runs" -gt 0 ] || fault "no document runs the program"

echo "$runs example runs, $faults faults"
[ "$faults" -eq 0 ]
