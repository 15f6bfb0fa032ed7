#!/bin/bash
# Runs the editor's add-folder and select-slide benchmarks of this tree and of an earlier commit
# one after the other, and prints each figure of this tree as a ratio of the earlier one.
# Usage: bench/editor/compare_with_commit.sh COMMIT [PHOTO_FOLDER]
# The earlier commit is checked out and built (bench preset) in a worktree beside this one.
set -euo pipefail
base=${1:?commit to compare with}
photos=${2:-${TMPDIR:-/tmp}/velmix-bench-photos}
here=$(git rev-parse --show-toplevel)
there="$here-bench-base"
if [ ! -d "$there" ]; then
    git -C "$here" worktree add --detach "$there" "$base" >/dev/null
else
    git -C "$there" checkout --detach -q "$base"
fi
targets=(bench_editor_add_folder bench_editor_select_slide)
for tree in "$here" "$there"; do
    (cd "$tree" && cmake --preset bench >/dev/null && cmake --build build-bench -j2 --target "${targets[@]}" >/dev/null)
done

# The figure a benchmark prints on the line that starts with $2.
figure() { grep -m1 "^$2" <<<"$1" | awk '{ for (i = NF; i > 0; --i) if ($i ~ /^[0-9.]+$/) { print $i; exit } }'; }

run() { "$1/build-bench/bin/$2" "$photos"; }
declare -A lines=([bench_editor_add_folder]="editor: until the strip is complete"
                  [bench_editor_select_slide]="click to canvas painted")
for target in "${targets[@]}"; do
    old=$(run "$there" "$target")
    new=$(run "$here" "$target")
    a=$(figure "$old" "${lines[$target]}")
    b=$(figure "$new" "${lines[$target]}")
    printf '%-28s before %9s  now %9s  ratio %s (goal: at most 1.05)\n' "$target" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')"
done
