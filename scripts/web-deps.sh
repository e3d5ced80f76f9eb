#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's source packages
# (Bullet and Recast/Detour), and stages the header-only ones (glm, nlohmann-json, stb, tinygltf,
# CLI11) in one include folder. Everything goes to build/web-deps/; a second run reuses it.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$PWD/build/web-deps
export NODE_PATH=/usr/share/nodejs
[ -f "$deps/.done" ] && { echo "web-deps: up to date ($deps)"; exit 0; }

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# apt-get source needs a deb-src entry for the release this machine runs.
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    . /etc/os-release
    $SUDO tee /etc/apt/sources.list.d/toybelt-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO apt-get update -qq || true
fi

rm -rf "$deps" && mkdir -p "$deps/src" "$deps/include"
(cd "$deps/src" && apt-get source -qq bullet recastnavigation >/dev/null 2>&1) || {
    echo "web-deps: 'apt-get source bullet recastnavigation' failed" >&2
    exit 1
}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
bullet=$(ls -d "$deps"/src/bullet-*/ | head -n 1)
recast=$(ls -d "$deps"/src/recastnavigation-*/ | head -n 1)

emcmake cmake -S "$bullet" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$deps/bullet-build" -j "$jobs" --target BulletCollision BulletDynamics LinearMath >/dev/null
mkdir -p "$deps/lib" "$deps/include/bullet"
cp "$deps"/bullet-build/src/*/lib*.a "$deps/lib/"
(cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$deps/include/bullet/" \;)

emcmake cmake -S "$recast" -B "$deps/recast-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF \
    -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
cmake --build "$deps/recast-build" -j "$jobs" >/dev/null
cmake --install "$deps/recast-build" >/dev/null

# Header-only libraries, as Debian installs them, without the rest of /usr/include.
for h in glm nlohmann CLI stb tiny_gltf.h; do
    [ -e "/usr/include/$h" ] && cp -r "/usr/include/$h" "$deps/include/"
done
touch "$deps/.done"
echo "web-deps: built in $deps"
