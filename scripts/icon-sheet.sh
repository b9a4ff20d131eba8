#!/usr/bin/env bash
# Draws every icon enlarged, and at its real size on silver and on white, into
# one picture: build/icons.png (or the file given).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh"
out=${1:-$build_root/icons.png}
mkdir -p "$(dirname "$out")"
names=(
  plugin options
  reformat_paragraph left_align right_align center_align fill_paragraph
  tabs_to_spaces spaces_to_tabs trim_trailing_spaces oem_to_ansi ansi_to_oem
  add_indents remove_indents insert_bullets number_lines
)
sources=()
for name in "${names[@]}"; do sources+=("$root/resources/icons/$name.txt"); done
python3 "$root/scripts/text-icon.py" sheet "$out" "${sources[@]}"
echo "$out"
