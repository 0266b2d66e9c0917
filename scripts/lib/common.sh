# Shared by scripts/run and scripts/test: the Debian packages Brenmar builds and runs with, and
# the configure step.

BRENMAR_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  librtmidi-dev libasound2-dev libsqlite3-dev libjack-jackd2-dev jackd2
  xvfb xauth
  librsvg2-bin desktop-file-utils appstream dpkg-dev
)

# scripts/test and scripts/fuzz also need clang with libFuzzer and the sanitizer runtimes.
BRENMAR_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# ensure_packages [PACKAGE...]: BRENMAR_PACKAGES and the ones named.
ensure_packages() {
  local missing=()
  for p in "${BRENMAR_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Brenmar needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# configure DIR TYPE [CMAKE_OPTION...]
configure() {
  local build_dir=$1 build_type=$2
  shift 2
  # Checkouts side by side share one compiler cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
}

# configure_and_build DIR TYPE [TARGET...]: every target when none is named.
configure_and_build() {
  local build_dir=$1 build_type=$2
  shift 2
  configure "$build_dir" "$build_type"
  if [ $# -gt 0 ]; then
    cmake --build "$build_dir" --target "$@"
  else
    cmake --build "$build_dir"
  fi
}
