# Pieces shared by scripts/demo and scripts/screens (sourced, not run): a fresh
# installation of the stage, a simulated fleet of its own, and a stored device search.

# make_installation <build> <folder>: the staged programs and data, an empty user folder,
# its own registry and runtime folder; the programs started from here on use it.
make_installation() {
  local build=$1 install=$2
  rm -rf "$install"
  mkdir -p "$install"
  cp -al "$build/stage/." "$install/" 2>/dev/null || cp -a "$build/stage/." "$install/"
  rm -rf "$install/user" "$install/registry" "$install/run"
  export PELORIN_PROGRAM_DIR=$install PELORIN_RUNTIME_DIR=$install/run
  unset PELORIN_HKLM_HIVE PELORIN_HKCU_HIVE
  cd "$install"
}

# start_fleet <root> <state> <count> <base> [fleet-start options...]: the fleet, stopped
# again when the script ends.
start_fleet() {
  local root=$1 state=$2 count=$3 base=$4
  shift 4
  "$root/sim/fleet-stop" --state "$state" >/dev/null 2>&1 || true
  "$root/sim/fleet-start" --state "$state" --count "$count" --base "$base" "$@"
  # shellcheck disable=SC2064
  trap "\"$root/sim/fleet-stop\" --state \"$state\" >/dev/null 2>&1 || true" EXIT
}

# last_address <base> <count>: the address of the fleet's last device.
last_address() {
  awk -F. -v n="$2" '{print $1"."$2"."$3"."($4+n-1)}' <<<"$1"
}

# store_search <first> <last>: an IP unicast search over the range, in the settings store
# of the current installation.
store_search() {
  python3 - "$1" "$2" <<'PY'
import ctypes, sys
store = ctypes.CDLL('./prefstore.so')
assert store.Set_DiscoveryMethod(0, 4) == 0, 'Set_DiscoveryMethod'
assert store.Set_IPListDeviceAddresses(sys.argv[1].encode(), sys.argv[2].encode()) == 0, 'range'
PY
}

# bounded <seconds> <command...>: the command, stopped when it has not ended after that many
# seconds (its result is then 124), so that a step waiting for something that never comes
# cannot hold the script forever.
bounded() {
  local seconds=$1 rc=0
  shift
  timeout --kill-after=10 "$seconds" "$@" || rc=$?
  if ((rc == 124 || rc == 137)); then
    echo "${1##*/}: not ended after $seconds s, stopped" >&2
  fi
  return "$rc"
}
