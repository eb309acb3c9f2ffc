#!/usr/bin/env bash
# `cmake --install` as an administrator and a package build run it, from the existing build:
# into an empty prefix (`--prefix`, stripped, under a strict umask) and into a staging folder
# (`DESTDIR`, the configured prefix). The prefix's installation then runs the demo's search and
# status check from another folder through the launchers, the configurator from its desktop
# entry and the scheduler's -install; each layout's files, modes, group and manifest are held
# against what this test knows.
# install_test.sh <build folder> <source folder> <fleet state folder> <configured prefix> <group>
set -euo pipefail
build=$1 source=$2 fleet=$3 configured_prefix=$4 group=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

# What a user runs, each with a launcher; what only the tests run is not installed.
program_names="alertrun autoflash csvkeysort dbexport discover fleetdesk logrunner paramtool pollstat
          probewait relaysend tallyserver taskclock unitconf uploader"
stand_ins="agentrecv alertweb.so strcodec-tool pollstat_alertrun_double"
launchers=$(for p in $program_names; do echo "pelorin-$p"; done)
# As root the install gives the layout the installation's group; another account keeps its
# own unless it belongs to that group.
if [[ $(id -u) == 0 ]] || id -Gn | tr ' ' '\n' | grep -qxF "$group"; then
  expected_group=$group
else
  expected_group=$(id -gn)
fi

# mode_is <octal mode> <path>... and group_is <group> <path>...: each path has it.
stat_is() {
  local format=$1 what=$2 wanted=$3 path
  shift 3
  for path; do
    [[ $(stat -c "$format" "$path") == "$wanted" ]] ||
      fail "$path has the $what $(stat -c "$format" "$path"), not $wanted"
  done
}
mode_is() { stat_is %a mode "$@"; }
group_is() { stat_is %G group "$@"; }

# check_layout <destdir or empty> <prefix> <var> <group or empty>: the installed layout.
check_layout() {
  local root=$1 prefix=$2 var=$3 g=$4
  local top=$root$prefix
  local programs=$root$prefix/lib/pelorin
  [[ $(ls "$top/bin") == "$launchers" ]] || fail "the launchers are $(ls "$top/bin" | tr '\n' ' ')"
  for p in $program_names; do
    mode_is 755 "$top/bin/pelorin-$p" "$programs/$p"
    grep -qxF "exec \"$prefix/lib/pelorin/$p\" \"\$@\"" "$top/bin/pelorin-$p" ||
      fail "pelorin-$p does not start $prefix/lib/pelorin/$p"
  done
  for s in $stand_ins update-signing.pem; do
    [[ ! -e $programs/$s ]] || fail "$s is installed"
  done
  for f in prefstore.so string.csv RSAddOn/addrbookedit dev/QP2040 image/qp2040 help/unitconf/Welcome.htm; do
    [[ -s $programs/$f ]] || fail "$f is not installed"
  done
  # The program folder: readable for every account (one outside the group must be able to
  # start the console, which tells it what to do), programs runnable, libraries and data
  # read, nothing writable but by its owner.
  while IFS= read -r -d '' entry; do
    if [[ -L $entry ]]; then continue; fi
    if [[ -d $entry ]] || { [[ $entry != *.so ]] && head -c 4 "$entry" | grep -q ELF; }; then
      mode_is 755 "$entry"
    else
      mode_is 644 "$entry"
    fi
    [[ -z $g ]] || group_is "$g" "$entry"
  done < <(find "$programs" -print0)
  [[ -L $programs/user && $(readlink "$programs/user") == "$var/user" ]] ||
    fail "the program folder's user is not a link to $var/user"
  # The variable data: the installation's accounts only, new entries take its group.
  mode_is 2770 "$root$var" "$root$var/registry" "$root$var/user"
  [[ -z $g ]] || group_is "$g" "$root$var" "$root$var/registry" "$root$var/user"

  local unit=$top/lib/systemd/system/PLN_Scheduler.service
  for line in "Type=notify" "Wants=network-online.target" "Restart=on-failure" "User=root" \
              "Group=$group" "RuntimeDirectory=pelorin" "RuntimeDirectoryMode=2770" \
              "Environment=PELORIN_HKLM_HIVE=$var/registry/machine.hive" \
              "Environment=PELORIN_RUNTIME_DIR=/run/pelorin" \
              "ExecStart=\"$prefix/lib/pelorin/taskclock\"" "WantedBy=multi-user.target"; do
    grep -qxF "$line" "$unit" || fail "the unit lacks $line"
  done
  local console=$top/share/applications/pelorin-console.desktop
  local configurator=$top/share/applications/pelorin-configurator.desktop
  for line in "Exec=$prefix/bin/pelorin-fleetdesk" "StartupWMClass=fleetdesk"; do
    grep -qxF "$line" "$console" || fail "the console's entry lacks $line"
  done
  for line in "Exec=$prefix/bin/pelorin-unitconf" "NoDisplay=true" "StartupWMClass=unitconf"; do
    grep -qxF "$line" "$configurator" || fail "the configurator's entry lacks $line"
  done
  mode_is 644 "$unit" "$console" "$configurator" "$top/share/icons/hicolor/scalable/apps/pelorin.svg"

  # The manifest lists what the layout wrote, and what it lists is there.
  local manifest=$build/install_manifest.txt
  for f in $launchers; do echo "$prefix/bin/$f"; done > "$tmp/wanted"
  printf '%s\n' "$prefix/lib/systemd/system/PLN_Scheduler.service" \
    "$prefix/share/applications/pelorin-console.desktop" \
    "$prefix/share/applications/pelorin-configurator.desktop" \
    "$prefix/share/icons/hicolor/scalable/apps/pelorin.svg" "$prefix/lib/pelorin/user" \
    "$prefix/lib/pelorin/fleetdesk" "$prefix/lib/pelorin/prefstore.so" \
    "$prefix/lib/pelorin/string.csv" "$var" "$var/registry" "$var/user" >> "$tmp/wanted"
  while read -r f; do
    grep -qxF "$f" "$manifest" || fail "install_manifest.txt lacks $f"
  done < "$tmp/wanted"
  while read -r f; do
    [[ -e $root$f || -L $root$f ]] || fail "install_manifest.txt lists $f, which is not there"
  done < "$manifest"
}

# Stripped: no symbol table in any program or library.
check_stripped() {
  while IFS= read -r -d '' f; do
    if head -c 4 "$f" | grep -q ELF && readelf -S "$f" | grep -q '\.symtab'; then
      fail "$f is not stripped"
    fi
  done < <(find "$1" -type f -print0)
}

# ---- The administrator's installation ---------------------------------------------------
prefix=$tmp/opt/pelorin
var=$prefix/var
(umask 077 && cmake --install "$build" --prefix "$prefix" --strip) > "$tmp/install.log" 2>&1 ||
  fail "cmake --install --prefix failed: $(cat "$tmp/install.log")"
check_layout "" "$prefix" "$var" "$expected_group"
check_stripped "$prefix/lib/pelorin"
programs=$prefix/lib/pelorin

# The fleet of this build, and the demo's stored search over it (scripts/demo-lib.sh).
first=$(awk '$1 == "device" { print $3; exit }' "$fleet/fleet.txt")
last=$(awk '$1 == "device" { a = $3 } END { print a }' "$fleet/fleet.txt")
port=$(awk '$1 == "port" { print $2 }' "$fleet/fleet.txt")
[[ -n $first ]] || fail "the fleet has not started"
export PELORIN_SNMP_PORT=${port:-161} PELORIN_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config
unset PELORIN_PROGRAM_DIR PELORIN_HKLM_HIVE PELORIN_HKCU_HIVE PELORIN_STAGE_DIR
# The settings store takes its files from the program folder, as every program enters it.
(cd "$programs" &&
 PELORIN_PROGRAM_DIR=$programs PELORIN_HKLM_HIVE=$var/registry/machine.hive \
 PELORIN_HKCU_HIVE=$tmp/config/pelorin/user.hive python3 - "$programs/prefstore.so" "$first" "$last" <<'PY'
import ctypes, sys
store = ctypes.CDLL(sys.argv[1])
assert store.Set_DiscoveryMethod(0, 4) == 0, 'Set_DiscoveryMethod'
assert store.Set_IPListDeviceAddresses(sys.argv[2].encode(), sys.argv[3].encode()) == 0, 'range'
PY
)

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
# What the runs made is the installation's accounts' only: folders 02770, files 0660 (the
# secrets and their key too: every account of the group reads them), the installation's group.
while IFS= read -r -d '' entry; do
  if [[ -d $entry ]]; then
    mode_is 2770 "$entry"
  else
    mode_is 660 "$entry"
  fi
  group_is "$expected_group" "$entry"
done < <(find "$var" "$tmp/run" -print0)

# The configurator as its desktop entry starts it, from another folder: without devices it
# says so in the catalog's words (the catalog lies in the program folder).
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/pelorin-configurator.desktop")
: > "$tmp/unitconf.script"
QT_QPA_PLATFORM=offscreen PELORIN_UNITCONF_SCRIPT=$tmp/unitconf.script timeout 120 $exec_line \
  > /dev/null 2> "$tmp/unitconf.err" || fail "the configurator ended $?: $(cat "$tmp/unitconf.err")"
grep -qxF 'unexpected message box "No device was passed to the device configuration program."' \
  "$tmp/unitconf.script.log" || fail "the configurator showed: $(cat "$tmp/unitconf.script.log")"

# The scheduler's -install installs the unit the installation ships, and -remove takes it away
# (a recording systemctl and a unit folder of the test's own).
mkdir "$tmp/units"
cat > "$tmp/systemctl" <<'SH'
#!/bin/sh
echo "$*" >> "$SYSTEMCTL_CALLS"
case "$1" in
  is-system-running) echo running ;;
  is-active) echo inactive ;;
esac
SH
chmod 755 "$tmp/systemctl"
export PELORIN_SYSTEMCTL=$tmp/systemctl PELORIN_SYSTEMD_UNIT_DIR=$tmp/units SYSTEMCTL_CALLS=$tmp/calls
"$prefix/bin/pelorin-taskclock" -install > "$tmp/taskclock.out" 2>&1 ||
  fail "taskclock -install ended $?: $(cat "$tmp/taskclock.out")"
[[ $(readlink "$tmp/units/PLN_Scheduler.service") == "$prefix/lib/systemd/system/PLN_Scheduler.service" ]] ||
  fail "taskclock -install did not install the shipped unit: $(ls -l "$tmp/units")"
[[ $(cat "$tmp/calls") == $'is-system-running\ndaemon-reload\nenable PLN_Scheduler.service\nstart PLN_Scheduler.service' ]] ||
  fail "taskclock -install called: $(cat "$tmp/calls")"
"$prefix/bin/pelorin-taskclock" -remove > "$tmp/taskclock.out" 2>&1 ||
  fail "taskclock -remove ended $?: $(cat "$tmp/taskclock.out")"
[[ ! -e $tmp/units/PLN_Scheduler.service && ! -L $tmp/units/PLN_Scheduler.service ]] ||
  fail "taskclock -remove left the unit"
unset PELORIN_SYSTEMCTL PELORIN_SYSTEMD_UNIT_DIR

# A new install over it keeps the settings and a key the administrator put in place, and takes
# away the simulated update service's test key, which an older layout installed.
cp "$source/sim/update-service/update-signing.pem" "$programs/update-signing.pem"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1 || fail "the second install failed"
[[ ! -e $programs/update-signing.pem ]] || fail "the test key stayed in place"
printf 'the administrator'"'"'s key\n' > "$programs/update-signing.pem"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1 || fail "the third install failed"
[[ $(cat "$programs/update-signing.pem") == "the administrator's key" ]] || fail "the key was replaced"
[[ -s $var/registry/machine.hive ]] || fail "a new install lost the settings"

# ---- A package build ------------------------------------------------------------------
cd "$tmp"
dest=$tmp/dest
DESTDIR=$dest cmake --install "$build" --strip > "$tmp/install.log" 2>&1 ||
  fail "DESTDIR=... cmake --install failed: $(cat "$tmp/install.log")"
[[ ! -e $dest$dest ]] || fail "the layout went to $dest$dest"
if [[ $configured_prefix == /opt/* ]]; then configured_var=/var$configured_prefix; else configured_var=$configured_prefix/var; fi
check_layout "$dest" "$configured_prefix" "$configured_var" ""
check_stripped "$dest$configured_prefix/lib/pelorin"
echo "install_test: the installation in $prefix searched and checked $first - $last"
