#!/usr/bin/env bash
# The README's commands and the scripts behind them, run in a copy of the scripts with stand-ins
# for the package tools, the build tools and the program: a user runs them as themself, and sudo
# is asked for only to install packages, only when some are missing. Usage: SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $case_name: $*" >&2
  echo "  --- log:" >&2
  sed 's/^/  /' "$work/log" >&2
  echo "  --- stderr:" >&2
  sed 's/^/  /' "$work/err" >&2
  failures=$((failures + 1))
}

# The real tools the scripts use, and nothing else (no sudo unless a case provides one).
mkdir -p "$work/sys"
for tool in bash env dirname basename cat grep sed nproc mkdir rm cp tr head tail xargs; do
  ln -s "$(command -v "$tool")" "$work/sys/$tool"
done

# Stand-ins, each writing what it was asked to do to the log.
stubs="$work/stubs"
mkdir -p "$stubs"
stub() { printf '#!/bin/bash\n%s\n' "$2" >"$stubs/$1" && chmod +x "$stubs/$1"; }
stub id 'if [ "$1" = -u ]; then echo "$FAKE_UID"; else echo someone; fi'
stub stat 'path=${!#}; if [ "$path" = . ]; then echo "$FAKE_OWNER"; else echo "${FAKE_BUILD_OWNER:-$FAKE_UID}"; fi'
stub dpkg-query 'p=${!#}; case " $MISSING " in *" $p "*) exit 1;; esac; echo "install ok installed"'
stub apt-get 'echo "apt-get $*" >>"$LOG"'
stub cmake 'echo "cmake $*" >>"$LOG"'
stub ctest 'echo "ctest $*" >>"$LOG"'
stub git 'echo "git $*" >>"$LOG"'
stub clang-format 'echo "clang-format $*" >>"$LOG"'
mkdir -p "$work/with-sudo"
printf '#!/bin/bash\necho "sudo $*" >>"$LOG"\nexec "$@"\n' >"$work/with-sudo/sudo"
chmod +x "$work/with-sudo/sudo"

# A checkout with the scripts, the fuzz run and the program stood in for.
repo="$work/repo"
mkdir -p "$repo/build/bin"
cp "$source_dir"/scripts/*.sh "$repo/" 2>/dev/null
mkdir -p "$repo/scripts" && mv "$repo"/*.sh "$repo/scripts/"
printf '#!/bin/bash\necho "fuzz $*" >>"$LOG"\n' >"$repo/scripts/fuzz.sh"
printf '#!/bin/bash\necho "browser-driver $*" >>"$LOG"\n' >"$repo/scripts/install-browser-driver.sh"
printf '#!/bin/bash\necho "standalone $*" >>"$LOG"\n' >"$repo/build/bin/standalone"
chmod +x "$repo/scripts/"*.sh "$repo/build/bin/standalone"

# run NAME SCRIPT UID OWNER MISSING SUDO(yes/no) [BUILD_OWNER]: runs the script, sets $status.
run() {
  case_name=$1
  : >"$work/log"
  local path="$stubs:$work/sys"
  [ "$6" = yes ] && path="$work/with-sudo:$path"
  env -i PATH="$path" LOG="$work/log" FAKE_UID="$3" FAKE_OWNER="$4" MISSING="$5" \
    ${7:+FAKE_BUILD_OWNER=$7} bash "$repo/scripts/$2" >/dev/null 2>"$work/err"
  status=$?
}
expect_log() { # the whole log, one line per argument
  local expected
  expected=$(printf '%s\n' "$@")
  [ "$(cat "$work/log")" = "${expected%$'\n'}" ] || fail "expected the log to be: $*"
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_err() { grep -q -- "$1" "$work/err" || fail "no \"$1\" in the message"; }

install='install -y -q --no-install-recommends'

run "packages there, as a user" install-deps.sh 1000 1000 "" yes
expect_status 0
expect_log

run "a package missing, as a user" install-deps.sh 1000 1000 "xvfb" yes
expect_status 0
expect_log "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q" \
  "apt-get update -q" \
  "sudo env DEBIAN_FRONTEND=noninteractive apt-get $install xvfb" \
  "apt-get $install xvfb"

run "a package missing, as root" install-deps.sh 0 0 "xvfb" no
expect_status 0
expect_log "apt-get update -q" "apt-get $install xvfb"

run "a package missing, as a user without sudo" install-deps.sh 1000 1000 "xvfb cmake" no
expect_status 1
expect_log
expect_err "missing: cmake xvfb\|missing: xvfb cmake"
expect_err "apt-get install"

run "the sample, as a user" run-sample.sh 1000 1000 "" yes
expect_status 0
expect_log "cmake --preset release" "cmake --build build -j $(nproc)" \
  "standalone build/sample/sample.vlx"

run "every test, as a user" test-all.sh 1000 1000 "" yes
expect_status 0
grep -q '^sudo' "$work/log" && fail "sudo asked for although nothing is missing"
grep -q '^ctest --test-dir build ' "$work/log" || fail "the tests did not run"
grep -q '^clang-format --dry-run --Werror' "$work/log" || fail "the formatting was not checked"

run "every test, as root in root's checkout (CI)" test-all.sh 0 0 "" no
expect_status 0
grep -q '^ctest --test-dir build ' "$work/log" || fail "the tests did not run"

for script in run-sample.sh test-all.sh; do
  run "$script under sudo in a user's checkout" "$script" 0 1000 "" yes
  expect_status 1
  expect_log
  expect_err "without sudo"

  run "$script as a user over a build folder left to root" "$script" 1000 1000 "" yes 0
  expect_status 1
  expect_log
  expect_err "belongs to another user"
done

# The README's two commands are run as the user.
case_name="README"
: >"$work/log" >"$work/err"
for command in ./scripts/run-sample.sh ./scripts/test-all.sh; do
  grep -q "^    $command\$" "$source_dir/README.md" || fail "README does not give \"$command\""
done
grep -q '^    sudo ' "$source_dir/README.md" && fail "README runs a command under sudo"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
