# The Debian packages the scripts need, in groups; sourced by ./play and
# ./test. ./play installs "play", ./play --web "play" and "web", ./test
# all three: add a package to the group that first needs it.
# Building and playing: the compiler, the libraries the programs use,
# the font the build draws the screen's font and the icon from.
TWF_PLAY_PACKAGES=(cmake g++ make pkg-config libncurses-dev libsdl2-dev libx11-dev libfreetype-dev
  fonts-pc libpng-dev)
# The browser page: emscripten builds it, python3 serves it.
TWF_WEB_PACKAGES=(emscripten python3)
# The tests, the fuzz targets, the package's checks and the page's tests.
TWF_TEST_PACKAGES=(libgtest-dev libbenchmark-dev clang libfuzzer-14-dev libclang-rt-14-dev dpkg-dev man-db
  lintian desktop-file-utils appstream pngcheck xvfb chromium python3-websocket)

twf_package_installed() {
  dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed'
}

# The packages of the groups named (play, web, test).
twf_packages_of() {
  local group
  for group in "$@"; do
    case $group in
      play) echo "${TWF_PLAY_PACKAGES[@]}" ;;
      web) echo "${TWF_WEB_PACKAGES[@]}" ;;
      test) echo "${TWF_TEST_PACKAGES[@]}" ;;
      *)
        echo "twf_packages_of: no group $group" >&2
        return 1
        ;;
    esac
  done
}

# True when every package of the groups named is installed.
twf_packages_installed() {
  local package
  for package in $(twf_packages_of "$@"); do
    twf_package_installed "$package" || return 1
  done
}

# Installs what is missing of the groups named when run as root;
# otherwise prints the command and fails.
twf_ensure_packages() {
  local wanted
  wanted=$(twf_packages_of "$@") || return 1
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "No dpkg here: make sure these are installed: $wanted" >&2
    return 0
  fi
  local missing=() package
  for package in $wanted; do
    twf_package_installed "$package" || missing+=("$package")
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update && apt-get install -y "${missing[@]}"
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

TWF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# build/ unless TWF_BUILD_DIR names another (a developer's own build tree).
TWF_BUILD_DIR=${TWF_BUILD_DIR:-$TWF_ROOT/build}
TWF_CMAKE_OPTIONS=("${TWF_CMAKE_OPTIONS[@]}")

# Configures and builds TWF_BUILD_DIR (optimised, with debug info); extra
# arguments are build targets.
# TWF_CMAKE_OPTIONS (an array) adds options to every configure.
twf_build() {
  cmake -S "$TWF_ROOT" -B "$TWF_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${TWF_CMAKE_OPTIONS[@]}" >/dev/null ||
    return 1
  local targets=() target
  for target in "$@"; do
    targets+=(--target "$target")
  done
  cmake --build "$TWF_BUILD_DIR" -j "$(nproc)" "${targets[@]}"
}

# The browser page: the native build draws the font table and the icons, emscripten
# builds the page into $TWF_WEB_DIR/site/ (build-web/ unless named).
TWF_WEB_DIR=${TWF_WEB_DIR:-$TWF_ROOT/build-web}
twf_build_web() {
  twf_build vga_font_table icon_gen || return 1
  # emcc runs its tools with the node on PATH; Debian's modules are here.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S "$TWF_ROOT" -B "$TWF_WEB_DIR" -DCMAKE_BUILD_TYPE=Release -DTWF_TESTS=OFF "${TWF_CMAKE_OPTIONS[@]}" \
    -DTWF_VGA_FONT_TABLE="$TWF_BUILD_DIR/generated/vga_font.cpp" -DTWF_ICON_GEN="$TWF_BUILD_DIR/icon_gen" \
    >/dev/null || return 1
  cmake --build "$TWF_WEB_DIR" -j "$(nproc)"
}
