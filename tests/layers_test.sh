#!/usr/bin/env bash
# The layer check catches each kind of upward arrow in a small tree made for it, and passes a
# tree whose arrows all run downwards.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/common" "$tree/src/format" "$tree/src/objects" "$tree/src/gl" "$tree/src/input"
echo '#include "common/Outcome.h"' > "$tree/src/format/Good.cpp"
echo '#include <GL/gl.h>' > "$tree/src/gl/Good.cpp"
"$check" "$tree/src" || { echo "a clean tree was refused"; exit 1; }

fails() {
    local file="$1" text="$2"
    printf '%s\n' "$text" > "$tree/src/$file"
    if "$check" "$tree/src" 2>/dev/null; then
        echo "not caught: $file: $text"
        exit 1
    fi
    rm "$tree/src/$file"
}
fails format/Up.cpp '#include "objects/Scenario.h"'
fails objects/Window.cpp '#include <QWidget>'
fails objects/Draw.h '#include <GL/gl.h>'
fails gl/Qt.cpp '#include <QImage>'
fails gl/Keys.cpp '#include "input/PlacementKeys.h"'
fails format/CMakeLists.txt 'target_link_libraries(vexlan_format PUBLIC vexlan_gl)'
mkdir "$tree/src/misc"
"$check" "$tree/src" 2>/dev/null && { echo "a folder outside the layers was not caught"; exit 1; }
echo "every upward arrow caught"
