#!/usr/bin/env bash
# The booklet command's Debian package, unpacked into a folder as dpkg would
# install it: it holds the command and what goes with it, and nothing of the
# plug-in's developers (the module, the stand-ins, the native host, the
# tests); its control file carries the
# plug-in's version and the packages of the libraries that its binaries
# load; and the command runs from it, making the same booklet as the build's.
#
#   tests/package/package_test.sh BUILD DEB SOURCES WORK
#
# BUILD is the native build that the package was made from, SOURCES the
# repository; WORK is made anew.
set -uo pipefail
if (($# != 4)); then
  echo "usage: $0 BUILD DEB SOURCES WORK" >&2
  exit 2
fi
build=$(realpath "$1")
deb=$(realpath "$2")
sources=$(realpath "$3")
work=$4
rm -rf "$work"
mkdir -p "$work/root" "$work/made" "$work/built"
work=$(realpath "$work")
root=$work/root
# plugin_version, plugin_module_file.
source "$build/plugin-identity.sh"

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

dpkg-deb -x "$deb" "$root" || exit 1

# What the package holds, file by file, and nothing else.
# path                                            what it is
expected=(
  usr/bin/booklet                                 # the command itself
  usr/lib/cups/backend/booklet                    # the booklet queues' CUPS backend
  usr/share/man/man1/booklet.1.gz                 # booklet(1)
  usr/share/bash-completion/completions/booklet   # the completion
  usr/share/doc/booklet/copyright                 # the license, as Debian asks
  usr/share/doc/booklet/changelog.gz              # the changes, as Debian asks
  usr/share/doc/booklet/printing-guide.html       # the printing guide
)
held=$(cd "$root" && find . ! -type d -printf '%P\n' | LC_ALL=C sort)
for path in "${expected[@]}"; do
  grep -qx "$path" <<<"$held" || fail "the package lacks /$path"
done
while read -r path; do
  printf '%s\n' "${expected[@]}" | grep -qx "$path" || fail "the package holds /$path, which it should not"
done <<<"$held"
[[ -z $(find "$root" -name "$plugin_module_file") ]] || fail "the package holds the plug-in module"
[[ -z $(find "$root" -name '*standin*' -o -name 'native-host' -o -name '*.so*') ]] ||
  fail "the package holds a library or a stand-in: $(find "$root" -name '*standin*' -o -name 'native-host' -o -name '*.so*')"

# Its version is the plug-in's, and it depends on the package of each library
# that its binaries load from outside it (dpkg-shlibdeps read them).
version=$(dpkg-deb -f "$deb" Version)
[[ $version == "$plugin_version" ]] || fail "the package's version is $version, not $plugin_version"
depends=$(dpkg-deb -f "$deb" Depends)
for binary in "$root"/usr/bin/booklet "$root"/usr/lib/cups/backend/booklet; do
  for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64|=> \// { print $NF; exit }')
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null)
    owner=${owner%%:*}
    if [[ -z $owner ]]; then
      fail "no package holds $library ($path), which ${binary#"$root"/} loads"
    elif [[ ", $depends" != *", $owner "* && ", $depends," != *", $owner,"* ]]; then
      fail "${binary#"$root"/} loads $library from $owner, which Depends does not name: $depends"
    fi
  done
done

# CUPS runs the backend as its unprivileged user, never as root: its mode
# lets everyone run it (0700 would make it root's), and asked for its
# devices it lists none.
backend=$root/usr/lib/cups/backend/booklet
[[ $(stat -c %a "$backend") == 755 ]] || fail "the backend's mode is $(stat -c %a "$backend"), not 755"
devices=$("$backend" 2>&1) || fail "the backend, asked for its devices, exits with $?: $devices"
[[ -z $devices ]] || fail "the backend, asked for its devices, says: $devices"

# What goes with the command is the build's, and the guide keeps the part on
# the command that the Windows release's page leaves out.
cmp -s "$root/usr/share/man/man1/booklet.1.gz" "$build/tools/booklet/booklet.1.gz" ||
  fail "the package's manual page is not the build's"
cmp -s "$root/usr/share/bash-completion/completions/booklet" "$sources/tools/booklet/booklet.bash" ||
  fail "the package's completion is not tools/booklet/booklet.bash"
grep -q '\$ booklet pdf' "$root/usr/share/doc/booklet/printing-guide.html" ||
  fail "the package's printing guide leaves out the booklet command"
copyright=$root/usr/share/doc/booklet/copyright
grep -qx 'License: Expat' "$copyright" || fail "copyright names no Expat (MIT) license"
while IFS= read -r line; do
  [[ -z $line || $line == "MIT License" ]] && continue
  line=${line#Copyright (c) }
  grep -qF -- "$line" "$copyright" || fail "copyright lacks this line of LICENSE: $line"
done <"$sources/LICENSE"

# The command runs from the package, on the system's libraries alone: none
# of the build's, and none of the stand-ins.
booklet=$root/usr/bin/booklet
if ldd "$booklet" | grep -E -e "$build/" -e standin; then
  fail "the packaged command loads the libraries above"
fi
# What it links is qpdf, CUPS, zlib and the C and C++ run-times, nothing else.
needed=$(readelf -d "$booklet" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | tr '\n' ' ')
for library in $needed; do
  case $library in
    libqpdf.so.* | libcups.so.* | libz.so.* | libstdc++.so.* | libm.so.* | libgcc_s.so.* | libc.so.*) ;;
    *) fail "the command loads $library, which is none of qpdf, CUPS, zlib or the run-times" ;;
  esac
done
[[ $("$booklet" --version) == "$("$build/bin/booklet" --version)" ]] ||
  fail "the packaged booklet --version says $("$booklet" --version)"
# It makes a booklet, byte for byte the build's.
(cd "$work/made" && "$booklet" trial >/dev/null && "$booklet" pdf --deterministic-id trial.pdf >/dev/null) ||
  fail "the packaged command could not make the trial's booklet"
(cd "$work/built" && "$build/bin/booklet" trial >/dev/null &&
  "$build/bin/booklet" pdf --deterministic-id trial.pdf >/dev/null)
cmp -s "$work/made/trial-booklet.pdf" "$work/built/trial-booklet.pdf" ||
  fail "the packaged command's trial booklet is not the build's"

# It plays no user stories: that is the developers' native-host.
"$booklet" run "$sources/tests/scenarios/ten_pages_first_pass.scenario" >/dev/null 2>"$work/run.err"
status=$?
((status == 2)) && grep -q "unknown command 'run'" "$work/run.err" ||
  fail "booklet run: status $status, $(cat "$work/run.err")"
# Its order, the plug-in's rules in the command, needs no stand-in.
[[ $("$booklet" order --pages 8) == "8,1,2,7,6,3,4,5" ]] || fail "booklet order --pages 8: $("$booklet" order --pages 8)"

if ((failed)); then
  exit 1
fi
echo "$(basename "$deb") holds ${#expected[@]} files, depends on $depends, and works unpacked"
