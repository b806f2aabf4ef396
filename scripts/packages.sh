# Debian packages the build and the tests need; sourced by ./play and ./test.
# Add a package here and both scripts install it.
TWF_PACKAGES=(cmake g++ make libncurses-dev libgtest-dev libbenchmark-dev pkg-config libsdl2-dev
  clang libfuzzer-14-dev libclang-rt-14-dev dpkg-dev man-db libfreetype-dev fonts-pc
  lintian desktop-file-utils appstream pngcheck zlib1g-dev emscripten chromium python3 python3-websocket)

twf_package_installed() {
  dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed'
}

# Installs what is missing when run as root; otherwise prints the command
# and fails.
twf_ensure_packages() {
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "No dpkg here: make sure these are installed: ${TWF_PACKAGES[*]}" >&2
    return 0
  fi
  local missing=() package
  for package in "${TWF_PACKAGES[@]}"; do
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

# The browser page: the native build draws the font table, emscripten
# builds the page into $TWF_WEB_DIR/site/ (build-web/ unless named).
TWF_WEB_DIR=${TWF_WEB_DIR:-$TWF_ROOT/build-web}
twf_build_web() {
  twf_build vga_font_table || return 1
  # emcc runs its tools with the node on PATH; Debian's modules are here.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S "$TWF_ROOT" -B "$TWF_WEB_DIR" -DCMAKE_BUILD_TYPE=Release -DTWF_TESTS=OFF "${TWF_CMAKE_OPTIONS[@]}" \
    -DTWF_VGA_FONT_TABLE="$TWF_BUILD_DIR/generated/vga_font.cpp" >/dev/null || return 1
  cmake --build "$TWF_WEB_DIR" -j "$(nproc)"
}
