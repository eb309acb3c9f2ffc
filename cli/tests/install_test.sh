#!/usr/bin/env bash
# `cmake --install` into an empty temporary prefix, then the demo's search and status check
# run there as an administrator runs them: from another folder, through the launchers, with
# the installation's settings, runtime folder and user folder where the layout puts them.
# install_test.sh <build folder> <source folder> <fleet state folder>
set -euo pipefail
build=$1 source=$2 fleet=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

prefix=$tmp/opt/pelorin
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" || fail "cmake --install failed"
programs=$prefix/lib/pelorin var=$prefix/var

for f in bin/pelorin-discover bin/pelorin-pollstat bin/pelorin-fleetdesk bin/pelorin-taskclock \
         lib/pelorin/discover lib/pelorin/prefstore.so lib/pelorin/string.csv \
         lib/systemd/system/PLN_Scheduler.service share/applications/pelorin-console.desktop \
         share/applications/pelorin-configurator.desktop share/icons/hicolor/scalable/apps/pelorin.svg; do
  [[ -e $prefix/$f ]] || fail "$f is not installed"
done
# No bare program name on the PATH: Debian has a "discover" of its own.
[[ $(ls "$prefix/bin" | grep -cv '^pelorin-') == 0 ]] || fail "a launcher without the pelorin- prefix"
unit=$prefix/lib/systemd/system/PLN_Scheduler.service
for line in "Type=notify" "Wants=network-online.target" "Restart=on-failure" \
            "RuntimeDirectory=pelorin" "ExecStart=\"$programs/taskclock\"" "WantedBy=multi-user.target"; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
[[ -L $programs/user && $(readlink "$programs/user") == "$var/user" ]] || fail "the user folder is not $var/user"

# The fleet of this build, and the demo's stored search over it (scripts/demo-lib.sh).
first=$(awk '$1 == "device" { print $3; exit }' "$fleet/fleet.txt")
last=$(awk '$1 == "device" { a = $3 } END { print a }' "$fleet/fleet.txt")
port=$(awk '$1 == "port" { print $2 }' "$fleet/fleet.txt")
[[ -n $first ]] || fail "the fleet has not started"
export PELORIN_SNMP_PORT=${port:-161} PELORIN_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config
unset PELORIN_PROGRAM_DIR PELORIN_HKLM_HIVE PELORIN_HKCU_HIVE PELORIN_STAGE_DIR
# The settings store takes its files from the program folder, as every program enters it.
cd "$programs"
PELORIN_PROGRAM_DIR=$programs PELORIN_HKLM_HIVE=$var/registry/machine.hive \
PELORIN_HKCU_HIVE=$tmp/config/pelorin/user.hive python3 - "$programs/prefstore.so" "$first" "$last" <<'PY'
import ctypes, sys
store = ctypes.CDLL(sys.argv[1])
assert store.Set_DiscoveryMethod(0, 4) == 0, 'Set_DiscoveryMethod'
assert store.Set_IPListDeviceAddresses(sys.argv[2].encode(), sys.argv[3].encode()) == 0, 'range'
PY

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
timeout 300 "$prefix/bin/pelorin-discover" -pro -map 2> "$tmp/discover.err" || fail "discover ended $?"
[[ ! -s $tmp/discover.err ]] || fail "discover wrote on stderr: $(cat "$tmp/discover.err")"
timeout 300 "$prefix/bin/pelorin-pollstat" -pro -map -n 2> "$tmp/pollstat.err" || fail "pollstat ended $?"
[[ ! -s $tmp/pollstat.err ]] || fail "pollstat wrote on stderr: $(cat "$tmp/pollstat.err")"

devices=$(python3 "$source/scripts/show-devices.py" "$var/user")
echo "$devices"
grep -qF "$first" <<<"$devices" || fail "the device list lacks $first"
grep -qF "$last" <<<"$devices" || fail "the device list lacks $last"
[[ -e $var/registry/machine.hive ]] || fail "the settings are not in $var/registry"
[[ ! -e $programs/registry ]] || fail "a run wrote settings into the program folder"
echo "install_test: the installation in $prefix searched and checked $first - $last"
