# Shared by run.sh and test.sh: install what is missing, then build.
# (qt6-base-private-dev: the tests and benchmarks switch on Qt's accessibility as a screen
# reader does, through Qt's platform interface; the program itself needs only public Qt.)
PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev qt6-serialport-dev qt6-multimedia-dev libqt6sql6-sqlite libsqlite3-dev gstreamer1.0-plugins-good fonts-dejavu-core hamradio-files qt6-translations-l10n"

ensure_packages() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    apt_install $missing
}

# Installs the Debian packages named (none: nothing to do); without root, says how.
apt_install() {
    [ $# -eq 0 ] && return 0
    if [ "$(id -u)" != "0" ]; then
        echo "Faltan paquetes de Debian. Instálelos como root con:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $*" >&2
        exit 1
    fi
    echo "Instalando: $*"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q "$@" >/dev/null
}

# The tests read exported ADIF files back with an independent reader: adif-parser-ts from
# the npm registry, at a fixed version, run by Node.js from Debian.
ADIF_PARSER="adif-parser-ts@0.7.7"

# What a screen reader speaks is heard from Orca, on a display of the test's own (Xvfb and
# openbox), with a session bus, the accessibility bus, and keys pressed by xdotool.
ORCA_PACKAGES="orca xvfb openbox dbus-x11 xdotool at-spi2-core"

ensure_test_tools() {
    local dir="$1/npm"
    local missing=""
    command -v node >/dev/null 2>&1 || missing="$missing nodejs"
    command -v npm >/dev/null 2>&1 || missing="$missing npm"
    local reader=""
    for p in $ORCA_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || reader="$reader $p"
    done
    # Without root the screen-reader test is skipped rather than the whole run refused.
    if [ -n "$reader" ] && [ "$(id -u)" != "0" ]; then
        echo "La prueba con Orca se salta; para correrla instale como root:$reader" >&2
        reader=""
    fi
    apt_install $missing $reader
    local want="${ADIF_PARSER##*@}"
    local have
    have=$(node -p "require('$dir/node_modules/adif-parser-ts/package.json').version" 2>/dev/null || true)
    if [ "$have" != "$want" ]; then
        mkdir -p "$dir"
        npm install --prefix "$dir" --no-audit --no-fund --no-save "$ADIF_PARSER" >/dev/null
    fi
}

# Builds the targets named after the folder (none: every target, the tests and the benchmarks too).
build() {
    local dir="$1"
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    local targets=()
    if [ $# -gt 0 ]; then targets=(--target "$@"); fi
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}
