# Sourced by the scripts that build. Stops early, saying what to do, when the build would end up
# with the wrong owner:
#  - started as root (through sudo) in a checkout that belongs to a user, the build tree would
#    become root's and a program run under sudo often cannot reach the user's display;
#  - a user's build in a folder that an earlier run under sudo left to root cannot write it.
# Root in a checkout of its own (CI, containers) goes on.
check_build_owner() {
  local me owner dir
  me=$(id -u)
  owner=$(stat -c %u .)
  if [ "$me" -eq 0 ] && [ "$owner" -ne 0 ]; then
    echo "$(basename "$0"): run this as yourself, without sudo: it asks for sudo only to install" \
      "missing packages, and a build made as root would leave this checkout's build folders to" \
      "root" >&2
    exit 1
  fi
  for dir in "$@"; do
    if [ -e "$dir" ] && [ "$(stat -c %u "$dir")" -ne "$me" ]; then
      echo "$(basename "$0"): $dir belongs to another user (left by an earlier run under sudo?);" \
        "remove it, or take it back with: sudo chown -R $(id -un): $dir" >&2
      exit 1
    fi
  done
}
