# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# Runs apt-get update at most once, and only when something has to be installed.

TRAZELINE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libgtest-dev googletest libbenchmark-dev
  clang-format xvfb xauth fonts-dejavu-core fonts-liberation
  clang libclang-rt-dev
)

trazeline_install_deps() {
  local missing=()
  local pkg
  for pkg in "${TRAZELINE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

trazeline_build() {
  local build_dir=$1
  shift
  cmake -S "$TRAZELINE_ROOT" -B "$build_dir" -G Ninja "$@"
  cmake --build "$build_dir" --parallel "$(nproc)"
}
