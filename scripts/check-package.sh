#!/usr/bin/env bash
# Builds the Debian package from the ci configuration and checks it as a user
# would meet it:
#   - its metadata (name, section, maintainer, dependencies from
#     dpkg-shlibdeps: none for static programs) and its exact list of files;
#   - unpacked into a temporary root (dpkg -x): the installed oneway's report
#     of a piped design, every program's --version, the compressed manual
#     pages (the same as man/, lint clean) and the copyright file;
#   - installed into and removed from a temporary dpkg root (dpkg --root):
#     the piped run again, and no file left behind after dpkg -r.
# Nothing is installed on this machine.  Needs dpkg-dev (scripts/test.sh
# installs it) and a finished or finishable ci build.
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir="$PWD"
export PATH="$PATH:/usr/sbin:/sbin"  # dpkg runs ldconfig from there

cmake --preset ci >/dev/null
cmake --build --preset ci
rm -rf build/ci/packages
cpack --preset ci >/dev/null
debs=(build/ci/packages/*.deb)
[ "${#debs[@]}" -eq 1 ] || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb="$root_dir/${debs[0]}"

echo "== dpkg-deb -I ${deb#"$root_dir/"}"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c ${deb#"$root_dir/"}"
dpkg-deb -c "$deb"

fail() { echo "package check: $*" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = anova-programs ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = math ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
# The programs are linked statically (they start faster with no shared
# library to load): then the package depends on nothing; a program that
# needs a shared library makes dpkg-shlibdeps name it, the C library first.
needed=""
for program in oneway contrasts control; do
  needed+="$(readelf -d "build/ci/programs/$program/$program" | grep NEEDED || true)"
done
if [ -z "$needed" ]; then
  [ -z "$(field Depends)" ] || fail "Depends is '$(field Depends)' for programs that need no shared library"
else
  [[ "$(field Depends)" =~ (^|, )libc6\ \(\>=\ [0-9.]+\) ]] ||
    fail "Depends is '$(field Depends)', not the C library found by dpkg-shlibdeps"
fi
[ -n "$(field Description)" ] || fail "no Description"

expected_files="./usr/bin/contrasts
./usr/bin/control
./usr/bin/oneway
./usr/share/doc/anova-programs/LICENSE
./usr/share/doc/anova-programs/README.md
./usr/share/doc/anova-programs/copyright
./usr/share/man/man1/contrasts.1.gz
./usr/share/man/man1/control.1.gz
./usr/share/man/man1/oneway.1.gz"
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)"
[ "$files" = "$expected_files" ] || fail "files differ:
$(diff <(echo "$expected_files") <(echo "$files") || true)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Two treatments, 1 2 3 and 4 5 6: SSA 13.5, SSE 4, f 13.5, g .5, b 0 and
# the variance component (13.5 - 1) * 2 / 6.  Run in a session of its own,
# with no terminal to draw on: the report is only the text on standard output.
design='2\n3\n1\n2\n3\n3\n4\n5\n6\n'
expected="$root_dir/tests/package/oneway_two_treatments.txt"
check_piped_run() {
  local oneway="$1"
  printf "$design" | setsid -w "$oneway" >"$work/report.txt" ||
    fail "$oneway ended with status $?"
  diff -u "$expected" "$work/report.txt" || fail "the report of $oneway differs"
}

dpkg -x "$deb" "$work/x"
check_piped_run "$work/x/usr/bin/oneway"
version="$(field Version)"
for program in oneway contrasts control; do
  [ "$("$work/x/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version does not say $version"
done
mkdir "$work/man"
for page in man/*.1; do
  name="$(basename "$page")"
  zcat "$work/x/usr/share/man/man1/$name.gz" >"$work/man/$name"
  cmp -s "$work/man/$name" "$page" || fail "the packaged $name is not man/$name"
done
scripts/lint-man.sh "$work"/man/*.1
cmp -s "$work/x/usr/share/doc/anova-programs/copyright" LICENSE || fail "copyright is not LICENSE"

admin="$work/root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
# The temporary root has no C library in its database: the dependency is
# forced, the programs run on the machine's own.
dpkg_root=(dpkg --root="$work/root" --log="$work/dpkg.log" --force-not-root)
"${dpkg_root[@]}" --force-depends -i "$deb" >/dev/null 2>"$work/dpkg.err" ||
  { cat "$work/dpkg.err" >&2; fail "dpkg -i failed"; }
check_piped_run "$work/root/usr/bin/oneway"
"${dpkg_root[@]}" -r anova-programs >/dev/null
left="$(cd "$work/root" && find . -path ./var -prune -o ! -type d -print)"
[ -z "$left" ] || fail "dpkg -r left files behind: $left"

echo "package check: $(basename "$deb") passed"
