# Gives the test script that sources it a temporary working folder, and the project's own in $source.

source=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
sandbox=$(realpath "$(mktemp --directory)")
trap 'rm -rf "$sandbox"' EXIT
cd "$sandbox"

fail() { echo "$*" >&2 && exit 1; }

# Installs the build into $prefix. The installation is moved there, so that no path of its making can serve it.
install_build() {
  prefix=$sandbox/moved
  cmake --install "$1" --prefix "$sandbox/installed" >/dev/null
  mv installed "$prefix"
}
