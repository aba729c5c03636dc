# Installs the Debian packages named in $@ that are missing (shared by scripts/run and scripts/test).
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and running Vexlan needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libbenchmark-dev
    libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    qt6-base-dev libqt6opengl6-dev xvfb xauth python3 libsquish-dev assimp-utils
    librsvg2-bin help2man libtinygltf-dev libpng-dev libtinyobjloader-dev)
# Compressed maps are written and read with libdeflate (zlib streams, several times faster).
BUILD_PACKAGES+=(libdeflate-dev)
# What the libFuzzer harnesses add: scripts/fuzz runs them, scripts/test builds them.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# What scripts/package adds: CPack's Debian generator reads the programs with file and asks
# dpkg-shlibdeps for their library packages.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests of the desktop files and the package add: the validators, and xdg-mime with
# the shared-mime-info database to ask which type a map file is, bash-completion, the
# formatter that checks the code, node for the glTF validator, and Blender with the numpy its glTF
# importer needs, for the add-on's round trip.
TEST_PACKAGES=(desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl bash-completion
    clang-format nodejs blender python3-numpy)

# What scripts/pictures adds: the window's picture is taken under Xvfb (xdotool finds the window,
# ImageMagick's import takes it), and Blender renders the level.
PICTURE_PACKAGES=(xdotool imagemagick blender python3-numpy)

# The Khronos glTF validator that the export tests run with node, from the npm registry, kept in
# the worktree's ignored .cache folder. Debian's nodejs comes without npm; some builds of it
# bring their own.
GLTF_VALIDATOR_VERSION=2.0.0-dev.3.10
ensure_gltf_validator() {
    local folder=.cache/gltf-validator
    [ -f "$folder/node_modules/gltf-validator/package.json" ] && return 0
    command -v npm >/dev/null || ensure_packages npm
    echo "Installing: gltf-validator $GLTF_VALIDATOR_VERSION (npm)"
    mkdir -p "$folder"
    npm install --prefix "$folder" --no-audit --no-fund --silent "gltf-validator@$GLTF_VALIDATOR_VERSION" >/dev/null
}
