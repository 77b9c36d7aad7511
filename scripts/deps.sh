# Sourced by scripts/run and scripts/test: the one place that lists the Debian packages, and
# installs those that are missing. Runs apt-get update at most once, and only when needed.

# Enough to build and run the program and the simulator, and to pack the .deb (cpack needs
# `file` and dpkg-dev's dpkg-shlibdeps, which build-essential brings; help2man makes the manual
# pages).
TRAZELINE_RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config file help2man
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev fonts-dejavu-core fonts-liberation
)
# Everything: the tests, benchmarks, formatting check and the .deb package check as well.
TRAZELINE_PACKAGES=(
  "${TRAZELINE_RUN_PACKAGES[@]}"
  libgtest-dev googletest libbenchmark-dev
  clang-format xvfb xauth dpkg-dev desktop-file-utils lintian appstream man-db
  xdotool clang libclang-rt-dev llvm
)

# trazeline_install_deps [PACKAGE...]: the packages given, or all of TRAZELINE_PACKAGES.
trazeline_install_deps() {
  local wanted=("$@")
  if [ ${#wanted[@]} -eq 0 ]; then
    wanted=("${TRAZELINE_PACKAGES[@]}")
  fi
  local missing=()
  local pkg
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "trazeline: missing packages; as root run: apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing missing packages: ${missing[*]}"
  # apt and dpkg talk a lot even when asked to be quiet: their output is shown only on failure.
  local log
  log=$(mktemp)
  if ! { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
      -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "trazeline: installing ${missing[*]} failed (apt-get's output above)" >&2
    return 1
  fi
  rm -f "$log"
}

trazeline_build() {
  local build_dir=$1
  shift
  cmake -S "$TRAZELINE_ROOT" -B "$build_dir" -G Ninja "$@"
  cmake --build "$build_dir" --parallel "$(nproc)"
}

# Run as a command: `scripts/deps.sh` installs everything, `scripts/deps.sh --build` what building,
# running and packing need.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    "") trazeline_install_deps ;;
    --build) trazeline_install_deps "${TRAZELINE_RUN_PACKAGES[@]}" ;;
    *)
      echo "usage: scripts/deps.sh [--build]" >&2
      exit 2
      ;;
  esac
fi
