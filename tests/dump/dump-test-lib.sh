# Sourced by the vorlith-dump test scripts, which set case and dump first: a scratch folder to
# run in, and the checks they share.
# A cross-built program runs through the emulator that the build names (Wine for Windows).
emulator=${VORLITH_EMULATOR:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL ($case): $*" >&2; exit 1; }
# run EXPECTED_STATUS ARGS...: runs vorlith-dump with stdout in out, stderr in err.
run() {
  local expected=$1 status=0
  shift
  $emulator "$dump" "$@" >out 2>err || status=$?
  [[ $status -eq $expected ]] || fail "exit status $status, expected $expected for $* (stderr: $(cat err))"
}
expect_out() { [[ "$(cat out)" == "$1" ]] || fail "stdout '$(cat out)', expected '$1'"; }
expect_err() { [[ "$(cat err)" == "$1" ]] || fail "stderr '$(cat err)', expected '$1'"; }
