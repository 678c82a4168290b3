#!/usr/bin/env bash
# Proves a release on fresh Debian 12 machines, made with debootstrap and entered with chroot:
#
#   sudo tools/release/fresh_machine.sh [--clean] [--test] [--dir DIR] [--jobs N]
#
# A minimal bookworm (minbase) is bootstrapped once into DIR/base (default /var/tmp/marrowdeep-fresh,
# outside the source tree) and kept; --clean bootstraps it anew. Each run copies it twice:
#   build/  a developer's machine: a user "dev" who may use sudo, what the README says to install
#           first, a clean export of this repository's HEAD in dev's home, `make deb` as dev (the
#           build's packages come through sudo), with --test `make test` (every test, also under the
#           sanitizers: what the tests need must come from the same setup), the package checked
#           again with lintian, and later `sudo make install` + `sudo make uninstall` into
#           /usr/local, compared with listings of /usr/local and of the whole machine from before,
#           and dev's `make` again in the same tree;
#   play/   a player's machine: gets only the package (`apt-get install ./marrowdeep_*.deb`, so the
#           declared dependencies are all it has to run on), then an X server, a user "player"
#           with a home folder, a scripted game started with the menu entry's Exec command, the
#           plain menu-entry start (`gio launch`, a screenshot of its window, SIGTERM), a start
#           again that must find the progress kept, and `apt-get remove --purge` that must leave
#           none of the package's files.
# Every step prints PASS or FAIL with its time; logs, dumps and screenshots are kept in DIR/logs.
# The machines' mounts live in a mount namespace of this script's own and are also unmounted on
# exit; the play machine's games run without a network (a network namespace of their own), so the
# X server's socket is the play machine's alone.
set -uo pipefail

DIR=/var/tmp/marrowdeep-fresh
CLEAN=0
TEST=0
JOBS=5
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
MIRROR=http://deb.debian.org/debian
SUITE=bookworm
APP_ID=org.marrowdeep.Marrowdeep
# What a player's desktop has and this check drives it with: an X server, the menu launcher,
# window and screenshot tools. None of it is the game's.
HARNESS_PACKAGES="xvfb libglib2.0-bin x11-apps x11-utils netpbm"

usage() {
  sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --clean) CLEAN=1 ;;
    --test) TEST=1 ;;
    --dir) DIR=$2; shift ;;
    --jobs) JOBS=$2; shift ;;
    -h | --help) usage ;;
    *) echo "fresh_machine.sh: unknown option $1" >&2; usage ;;
  esac
  shift
done

die() {
  echo "fresh_machine.sh: $*" >&2
  exit 2
}
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, mount, chroot)"
for tool in debootstrap chroot unshare nsenter python3 git; do
  command -v "$tool" > /dev/null || die "needs $tool on this machine (apt-get install debootstrap util-linux python3 git)"
done
DIR=$(realpath -m "$DIR")
case "$DIR/" in "$SRC"/*) die "the scratch folder must be outside the source tree" ;; esac

# Everything below runs in a mount namespace of its own: whatever happens to this script, no
# machine's /proc, /dev or /sys stays mounted on the host.
if [ -z "${MD_FRESH_NAMESPACE:-}" ]; then
  again=(--dir "$DIR" --jobs "$JOBS")
  [ "$CLEAN" -eq 1 ] && again+=(--clean)
  [ "$TEST" -eq 1 ] && again+=(--test)
  exec unshare --mount --propagation private env MD_FRESH_NAMESPACE=1 bash "$0" "${again[@]}"
fi

BASE=$DIR/base
BUILD_ROOT=$DIR/build
PLAY_ROOT=$DIR/play
LOGS=$DIR/logs
APT_CACHE=$DIR/apt-archives
MOUNTS=()
PIDS=()
NETNS_PID=
RESULTS=()
FAILED=0

# True when something is mounted at or under the folder, seen from here or from the host.
mounted_under() {
  local root=$1
  cat /proc/self/mountinfo /proc/1/mountinfo 2> /dev/null | awk -v r="$root" '$5 == r || index($5, r "/") == 1 { f = 1 } END { exit !f }'
}

# Removes a folder, never one with anything mounted in it.
safe_remove() {
  [ -e "$1" ] || return 0
  if mounted_under "$1"; then
    echo "fresh_machine.sh: refusing to remove $1: something is mounted under it" >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

# Ends the processes whose root is one of the machines (all started by this script), by id.
stop_machine_processes() {
  local p root
  for p in /proc/[0-9]*; do
    root=$(readlink "$p/root" 2> /dev/null) || continue
    if [ "$root" = "$BUILD_ROOT" ] || [ "$root" = "$PLAY_ROOT" ]; then kill -TERM "${p#/proc/}" 2> /dev/null; fi
  done
  sleep 1
  for p in /proc/[0-9]*; do
    root=$(readlink "$p/root" 2> /dev/null) || continue
    if [ "$root" = "$BUILD_ROOT" ] || [ "$root" = "$PLAY_ROOT" ]; then kill -KILL "${p#/proc/}" 2> /dev/null; fi
  done
}

cleanup() {
  local i
  for i in "${PIDS[@]}"; do kill -TERM "$i" 2> /dev/null; done
  [ -n "$NETNS_PID" ] && kill -TERM "$NETNS_PID" 2> /dev/null
  stop_machine_processes
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTS[i]}" 2> /dev/null || umount -l "${MOUNTS[i]}" 2> /dev/null ||
      echo "fresh_machine.sh: could not unmount ${MOUNTS[i]}" >&2
  done
  MOUNTS=()
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_machine() {
  local r=$1
  mkdir -p "$r/var/cache/apt/archives" "$r/dev/pts" "$r/dev/shm"
  mount -t proc proc "$r/proc" && MOUNTS+=("$r/proc")
  mount -t sysfs sysfs "$r/sys" && MOUNTS+=("$r/sys")
  mount --bind /dev "$r/dev" && MOUNTS+=("$r/dev")
  mount --bind /dev/pts "$r/dev/pts" && MOUNTS+=("$r/dev/pts")
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm" && MOUNTS+=("$r/dev/shm")
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp" && MOUNTS+=("$r/tmp")
  # The downloaded packages are kept between runs; what gets installed is still apt's choice.
  mount --bind "$APT_CACHE" "$r/var/cache/apt/archives" && MOUNTS+=("$r/var/cache/apt/archives")
}

# A copy of the pristine base with the sources and settings of an installed Debian 12.
new_machine() {
  local r=$1
  safe_remove "$r" || return 1
  cp -a "$BASE" "$r" || return 1
  cat > "$r/etc/apt/sources.list" << EOF
deb $MIRROR $SUITE main
deb $MIRROR $SUITE-updates main
deb ${MIRROR}-security $SUITE-security main
EOF
  cp /etc/resolv.conf "$r/etc/resolv.conf"
  # No daemon a package brings starts inside the machine.
  printf '#!/bin/sh\nexit 101\n' > "$r/usr/sbin/policy-rc.d" && chmod 755 "$r/usr/sbin/policy-rc.d"
  # A chroot keeps this machine's host name; an installed Debian names itself in /etc/hosts.
  printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' "$(hostname)" > "$r/etc/hosts"
  mount_machine "$r"
}

# Runs a shell command as root in a machine, with a fresh machine's environment.
as_root() {
  local r=$1
  shift
  chroot "$r" /usr/bin/env -i HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$*"
}

# Runs a login shell of the developer on the build machine, in the source tree.
as_dev() {
  chroot "$BUILD_ROOT" /usr/bin/env -i TERM=dumb su - dev -c "cd ~/marrowdeep && $*"
}

# Runs a login shell of the player on the play machine, without a network, on its X display.
as_player() {
  nsenter --net="/proc/$NETNS_PID/ns/net" chroot "$PLAY_ROOT" /usr/bin/env -i TERM=dumb \
    su - player -c "export DISPLAY=:1; $*"
}

# step NAME FUNCTION: runs the function with its output in a log, then prints PASS or FAIL and the time.
STEP_NO=0
step() {
  local name=$1 fn=$2 start end rc log
  STEP_NO=$((STEP_NO + 1))
  log=$(printf '%s/%02d-%s.log' "$LOGS" "$STEP_NO" "$name")
  start=$(date +%s)
  "$fn" > "$log" 2>&1
  rc=$?
  end=$(date +%s)
  if [ $rc -eq 0 ]; then
    RESULTS+=("$(printf 'PASS  %-22s %5ss' "$name" $((end - start)))")
    printf 'PASS  %-22s %5ss\n' "$name" $((end - start))
  else
    FAILED=1
    RESULTS+=("$(printf 'FAIL  %-22s %5ss  (%s)' "$name" $((end - start)) "$log")")
    printf 'FAIL  %-22s %5ss  (%s)\n' "$name" $((end - start)) "$log"
    tail -n 15 "$log" | sed 's/^/      | /'
  fi
  return $rc
}
skip() {
  RESULTS+=("$(printf 'SKIP  %-22s         (%s)' "$1" "$2")")
  printf 'SKIP  %-22s         (%s)\n' "$1" "$2"
}

# ---- the steps ----------------------------------------------------------------------------------

bootstrap_base() {
  if [ "$CLEAN" -eq 1 ]; then safe_remove "$BASE" || return 1; fi
  if [ -f "$BASE/.marrowdeep-base-complete" ]; then
    echo "reusing $BASE (bootstrapped $(cat "$BASE/.marrowdeep-base-complete"))"
    return 0
  fi
  safe_remove "$BASE.partial" || return 1
  debootstrap --variant=minbase "$SUITE" "$BASE.partial" "$MIRROR" || return 1
  date -u +%FT%TZ > "$BASE.partial/.marrowdeep-base-complete"
  safe_remove "$BASE" && mv "$BASE.partial" "$BASE"
}

export_source() {
  new_machine "$BUILD_ROOT" || return 1
  git -C "$SRC" log -1 --format='exporting %H %s' HEAD
  # The machine's administrator: sudo without a password stands in for typing one.
  as_root "$BUILD_ROOT" 'apt-get update -q && apt-get install -y -q sudo &&
    useradd --create-home --shell /bin/bash --groups sudo dev &&
    echo "dev ALL=(ALL) NOPASSWD: ALL" > /etc/sudoers.d/dev && chmod 440 /etc/sudoers.d/dev' || return 1
  mkdir -p "$BUILD_ROOT/home/dev/marrowdeep"
  git -C "$SRC" archive --format=tar HEAD | tar -x -C "$BUILD_ROOT/home/dev/marrowdeep" || return 1
  as_root "$BUILD_ROOT" 'chown -R dev: /home/dev/marrowdeep'
}

# What the README asks a user to install before its first command.
first_packages() {
  as_root "$BUILD_ROOT" 'apt-get install -y -q make git && make --version | head -n 1'
}

make_deb() {
  as_dev "make deb JOBS=$JOBS" || return 1
  local deb
  deb=$(ls -t "$BUILD_ROOT"/home/dev/marrowdeep/build/marrowdeep_*.deb 2> /dev/null | head -n 1)
  [ -n "$deb" ] || { echo "no package in build/"; return 1; }
  mkdir -p "$DIR/out" && rm -f "$DIR"/out/marrowdeep_*.deb && cp "$deb" "$DIR/out/"
  echo "package: $deb"
  dpkg-deb -f "$deb" Package Version Depends Recommends
}

make_test() { as_dev "make test JOBS=$JOBS"; }

# The package check of `make deb` again, now with lintian on the machine.
lintian_check() {
  as_root "$BUILD_ROOT" 'apt-get install -y -q lintian' > /dev/null || return 1
  as_dev 'lintian --version && python3 tools/release/check_deb.py "$(ls -t build/marrowdeep_*.deb | head -n 1)"'
}

install_package() {
  new_machine "$PLAY_ROOT" || return 1
  cp "$DIR"/out/marrowdeep_*.deb "$PLAY_ROOT/root/" || return 1
  as_root "$PLAY_ROOT" 'apt-get update -q && apt-get install -y -q ./root/marrowdeep_*.deb' || return 1
  as_root "$PLAY_ROOT" 'dpkg -L marrowdeep' | tee "$LOGS/package-files.txt"
  grep -qx /usr/games/marrowdeep "$LOGS/package-files.txt" &&
    grep -qx "/usr/share/applications/$APP_ID.desktop" "$LOGS/package-files.txt"
}

# The package's dependencies alone run the game: no library missing, the data check and a short
# headless game pass, all before any X server or tool of this check is on the machine.
runs_on_its_dependencies() {
  as_root "$PLAY_ROOT" 'useradd --create-home --shell /bin/bash player' || return 1
  as_root "$PLAY_ROOT" 'ldd /usr/games/marrowdeep' | tee "$LOGS/ldd.txt"
  if grep -q 'not found' "$LOGS/ldd.txt"; then echo "a library is missing"; return 1; fi
  as_root "$PLAY_ROOT" 'su - player -c "marrowdeep --version && marrowdeep --check-data &&
    marrowdeep --headless --mute --ticks 120 --data-dir /tmp/md-headless"'
}

harness_tools() {
  as_root "$PLAY_ROOT" "apt-get install -y -q --no-install-recommends $HARNESS_PACKAGES" || return 1
  unshare --net sleep infinity &
  NETNS_PID=$!
  sleep 0.5
  local xvfb
  xvfb=$(as_player 'Xvfb :1 -screen 0 1280x720x24 -nolisten tcp > /tmp/xvfb.log 2>&1 & echo $!')
  PIDS+=("$xvfb")
  for _ in $(seq 50); do
    [ -S "$PLAY_ROOT/tmp/.X11-unix/X1" ] && as_player 'xwininfo -root > /dev/null 2>&1' && return 0
    sleep 0.2
  done
  echo "the X server did not start"
  cat "$PLAY_ROOT/tmp/xvfb.log"
  return 1
}

# The command of the menu entry, as desktop launchers read its Exec line: field codes
# dropped, then split on blanks (no quoting in ours).
menu_exec() {
  local desktop="$PLAY_ROOT/usr/share/applications/$APP_ID.desktop"
  awk '/^\[/ { group = $0 } group == "[Desktop Entry]" && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' "$desktop" |
    sed -E 's/ ?%[fFuUick]//g'
}

SAVE=/home/player/.local/share/marrowdeep/marrowdeep.json
# A first game: from the title into the Wildlands through its door, tapping enemies and hurt
# heroes as a player does, then a dump of the state and a quit (the game saves first).
scripted_play() {
  local exec_line
  exec_line=$(menu_exec)
  [ -n "$exec_line" ] || { echo "the menu entry has no Exec line"; return 1; }
  echo "menu entry Exec: $exec_line"
  {
    echo "at 1 tap 20 20"
    echo "at 2 dump /home/player/new-game.json"
    for t in $(seq 60 60 600); do echo "at $t tap 400 300"; done
    echo "at 620 door 0"
    for t in $(seq 700 20 4600); do
      echo "at $t tapenemy"
      [ $((t % 100)) -eq 0 ] && echo "at $t taphero"
      [ $((t % 300)) -eq 0 ] && echo "at $t tap 400 300"
    done
    echo "at 4601 screenshot /home/player/play.png"
    echo "at 4601 dump /home/player/played.json"
    echo "at 4602 quit"
  } > "$PLAY_ROOT/home/player/play.txt"
  as_root "$PLAY_ROOT" 'chown player: /home/player/play.txt'
  as_player "timeout 600 $exec_line --seed 7 --script /home/player/play.txt" || return 1
  cp "$PLAY_ROOT"/home/player/{new-game.json,played.json,play.png} "$LOGS/"
  [ -f "$PLAY_ROOT$SAVE" ] || { echo "no save at $SAVE"; return 1; }
  python3 - "$LOGS/new-game.json" "$LOGS/played.json" << 'EOF'
import json, sys
new, played = (json.load(open(p)) for p in sys.argv[1:])
print("new game: gold %s, dungeon %s floor %s, levels %s" % (new["gold"], new["dungeon"], new["floor"],
      [h["level"] for h in new["heroes"]]))
print("played:   gold %s, dungeon %s floor %s, levels %s, state %s" % (played["gold"], played["dungeon"],
      played["floor"], [h["level"] for h in played["heroes"]], played["state"]))
if played["gold"] <= new["gold"] and played["lastItemUID"] == new["lastItemUID"]:
    sys.exit("the game made no progress: no gold and no item found")
EOF
}

# The menu entry exactly as a desktop starts it: a window shows and the game runs until it is ended.
menu_start() {
  as_player "gio launch /usr/share/applications/$APP_ID.desktop" || return 1
  local pid='' p
  for _ in $(seq 50); do
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/root" 2> /dev/null)" = "$PLAY_ROOT" ] && [ "$(cat "$p/comm" 2> /dev/null)" = marrowdeep ] &&
        pid=${p#/proc/}
    done
    [ -n "$pid" ] && break
    sleep 0.2
  done
  [ -n "$pid" ] || { echo "no game process after gio launch"; return 1; }
  echo "game process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline")"
  sleep 5
  [ -d "/proc/$pid" ] || { echo "the game ended within 5 seconds"; return 1; }
  as_player 'xwininfo -root -tree' | tee "$LOGS/windows.txt" | grep -i marrowdeep || {
    echo "no Marrowdeep window"
    return 1
  }
  as_player 'xwd -root -silent | xwdtopnm 2> /dev/null | tee /tmp/menu.ppm | pnmtopng > /tmp/menu-start.png' &&
    cp "$PLAY_ROOT/tmp/menu-start.png" "$LOGS/"
  local colours
  colours=$(as_player 'ppmhist -noheader /tmp/menu.ppm | wc -l')
  echo "screenshot: $LOGS/menu-start.png, $colours colours"
  [ "$colours" -gt 16 ] || { echo "the screen is (nearly) blank"; return 1; }
  kill -TERM "$pid"
  for _ in $(seq 50); do
    [ -d "/proc/$pid" ] || break
    sleep 0.2
  done
  [ ! -d "/proc/$pid" ] || { echo "the game did not end on SIGTERM"; return 1; }
  echo "ended on SIGTERM"
  [ -f "$PLAY_ROOT/home/player/.local/share/marrowdeep/window.json" ] || { echo "no window.json"; return 1; }
  cat "$PLAY_ROOT/home/player/.local/share/marrowdeep/window.json"
}

# A start again finds what the first game won: gold, levels, dungeons, items and the lessons' step.
progress_kept() {
  printf 'at 1 dump /home/player/again.json\nat 2 quit\n' > "$PLAY_ROOT/home/player/again.txt"
  as_root "$PLAY_ROOT" 'chown player: /home/player/again.txt'
  as_player "timeout 120 $(menu_exec) --script /home/player/again.txt" || return 1
  cp "$PLAY_ROOT/home/player/again.json" "$LOGS/"
  python3 - "$LOGS/played.json" "$LOGS/again.json" << 'EOF'
import json, sys
played, again = (json.load(open(p)) for p in sys.argv[1:])
def kept(d):
    return {"gold": d["gold"], "dungeons": d["dungeons"], "bosses": d["bosses"], "resetLevel": d["resetLevel"],
            "clickPower": d["clickPower"], "lastItemUID": d["lastItemUID"], "tutorial": d["tutorial"],
            "levels": [(h["name"], h["level"]) for h in d["heroes"]],
            "equipment": d["equipment"], "inventory": sorted(str(e) for e in d["inventory"])}
a, b = kept(played), kept(again)
for k in a:
    print("%-12s %s" % (k, "kept" if a[k] == b[k] else "LOST: %s -> %s" % (a[k], b[k])))
print("gold %s, items found up to UID %s" % (b["gold"], b["lastItemUID"]))
sys.exit(0 if a == b else 1)
EOF
}

remove_package() {
  as_root "$PLAY_ROOT" 'apt-get remove --purge -y -q marrowdeep' || return 1
  if as_root "$PLAY_ROOT" 'dpkg -L marrowdeep' > /dev/null 2>&1; then echo "dpkg still lists the package"; return 1; fi
  as_root "$PLAY_ROOT" 'dpkg-query -W -f="\${Status}\n" marrowdeep' 2>&1
  local left=0 f
  while read -r f; do
    [ -n "$f" ] || continue
    if [ -f "$PLAY_ROOT$f" ] || [ -L "$PLAY_ROOT$f" ]; then echo "left behind: $f"; left=1; fi
    # A folder of the package's own (not one Debian shares) must go too.
    case "$f" in /usr/share/doc/marrowdeep) [ -d "$PLAY_ROOT$f" ] && { echo "left behind: $f/"; left=1; } ;; esac
  done < "$LOGS/package-files.txt"
  ls "$PLAY_ROOT"/var/lib/dpkg/info/marrowdeep.* 2> /dev/null && left=1
  [ "$left" -eq 0 ] && echo "none of the package's $(wc -l < "$LOGS/package-files.txt") paths is left" &&
    echo "the player's own files stay, as after any package: $(ls "$PLAY_ROOT/home/player/.local/share/marrowdeep")"
  return $left
}

list_usr_local() { as_root "$BUILD_ROOT" 'find /usr/local -xdev -printf "%y %m %p\n" | sort'; }
# The whole machine but the developer's tree and sudo's own notes (the mounts are left out by -xdev).
list_machine() {
  as_root "$BUILD_ROOT" 'find / -xdev \( -path /home/dev -o -path /run/sudo -o -path /var/lib/sudo \) -prune \
    -o -printf "%y %m %u %s %p\n" | sort'
}
install_uninstall() {
  list_usr_local > "$LOGS/usr-local-before.txt"
  list_machine > "$LOGS/machine-before.txt"
  as_dev "sudo make install PREFIX=/usr/local JOBS=$JOBS" || return 1
  list_usr_local > "$LOGS/usr-local-installed.txt"
  diff "$LOGS/usr-local-before.txt" "$LOGS/usr-local-installed.txt" | grep '^>' | tee "$LOGS/usr-local-added.txt"
  grep -q ' /usr/local/bin/marrowdeep$' "$LOGS/usr-local-added.txt" || { echo "no /usr/local/bin/marrowdeep"; return 1; }
  as_root "$BUILD_ROOT" 'su -c "/usr/local/bin/marrowdeep --version" nobody -s /bin/sh' || return 1
  as_dev 'sudo make uninstall' || return 1
  list_usr_local > "$LOGS/usr-local-after.txt"
  if ! diff -u "$LOGS/usr-local-before.txt" "$LOGS/usr-local-after.txt"; then
    echo "make uninstall left /usr/local different from before the install"
    return 1
  fi
  list_machine > "$LOGS/machine-after.txt"
  if ! diff -u "$LOGS/machine-before.txt" "$LOGS/machine-after.txt"; then
    echo "the install and uninstall changed the machine outside /usr/local"
    return 1
  fi
  echo "installed $(wc -l < "$LOGS/usr-local-added.txt") paths; after uninstall /usr/local and the rest of the machine are as before"
}

# The tree stays the developer's after the installs through sudo: the next `make` works.
build_after_install() {
  as_dev 'find . -not -user dev -printf "owned by %u: %p\n" | head -n 20'
  as_dev "make build JOBS=$JOBS"
}

# ---- the run ------------------------------------------------------------------------------------

mkdir -p "$DIR" "$APT_CACHE" "$LOGS"
rm -f "$LOGS"/*
echo "fresh Debian 12 machines in $DIR (logs in $LOGS), source $SRC at $(git -C "$SRC" rev-parse --short HEAD)"
[ -z "$(git -C "$SRC" status --porcelain --untracked-files=no)" ] ||
  echo "note: uncommitted changes are not part of the export (HEAD is)"

if step bootstrap bootstrap_base && step export-source export_source && step first-packages first_packages &&
  step make-deb make_deb; then
  if [ "$TEST" -eq 1 ]; then step make-test make_test; fi
  step lintian lintian_check
  if step install-package install_package && step runs-on-its-deps runs_on_its_dependencies &&
    step harness-tools harness_tools && step scripted-play scripted_play; then
    step menu-entry-start menu_start
    step progress-kept progress_kept
  else
    skip play "the package could not be installed or started"
  fi
  step remove-package remove_package
  step install-uninstall install_uninstall && step build-after-install build_after_install
else
  skip package "no package was built"
fi
cleanup
echo
echo "summary:"
printf '  %s\n' "${RESULTS[@]}" | tee "$LOGS/summary.txt"
if mounted_under "$BUILD_ROOT" || mounted_under "$PLAY_ROOT"; then
  echo "FAIL  something is still mounted in a machine"
  FAILED=1
fi
[ "$FAILED" -eq 0 ] && echo "PASS  fresh Debian 12 release check" || echo "FAIL  fresh Debian 12 release check"
exit "$FAILED"
