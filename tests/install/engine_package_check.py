"""The engine's package used as another project uses it: the build's engine component installed
into a temporary prefix, a program of the engine alone and the README's example built against
it, and the example run without a display, its second tab pressed and that frame saved.

engine_package_check.py --cmake CMAKE --source REPO --build BUILD --cxx COMPILER --config TYPE
                        --version V
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    from PIL import Image
except ImportError:
    sys.exit("this check reads the example's picture with PIL (Debian: python3-pil)")

# The build's own version is found, the next minor version is not, and neither is a component
# the package lacks.
ENGINE_ONLY_CMAKE = """cmake_minimum_required(VERSION 3.25)
project(engine_only LANGUAGES CXX)
find_package(pollora-engine @NEXT_MINOR@ CONFIG QUIET)
if(pollora-engine_FOUND)
  message(FATAL_ERROR "version @NEXT_MINOR@ was found in a package of @VERSION@")
endif()
find_package(pollora-engine @VERSION@ CONFIG REQUIRED)
if(TARGET pollora::engine_sdl OR TARGET PkgConfig::pollora_engine_sdl2)
  message(FATAL_ERROR "the engine alone brought in its SDL backend")
endif()
find_package(pollora-engine CONFIG QUIET COMPONENTS no_such_part)
if(pollora-engine_FOUND)
  message(FATAL_ERROR "a component the package lacks was reported found")
endif()
add_executable(engine_only main.cpp)
target_link_libraries(engine_only PRIVATE pollora::engine)
"""

# A table of 1,000 rows drawn into the engine's recording renderer: only the visible rows are
# made, and their texts are drawn.
ENGINE_ONLY_MAIN = """#include <iostream>
#include <string>

#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/stage.h"
#include "pollora/engine/widgets/table_view.h"

using namespace pollora::engine;

int main() {
  MonospaceFonts fonts;
  Runtime runtime;
  Stage stage(runtime, fonts, {320, 480});
  auto& table = stage.root().add<TableView>(runtime, 320.0f, 400.0f);
  table.onRowRender = [&](TableRow& row) {
    row.add<Text>(fonts, "Row " + std::to_string(row.index()), TextStyle{});
  };
  table.insertRows(1000);
  table.update();
  RecordingRenderer renderer;
  stage.draw(renderer);
  std::cout << "rows " << table.numRows() << ", texts drawn "
            << renderer.count(RecordingRenderer::Call::Kind::Text) << "\\n";
}
"""


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        fail(f"{' '.join(map(str, cmd))} failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    return r.stdout


def first_block(readme, language):
    m = re.search(rf"^```{language}\n(.*?)^```$", readme, re.M | re.S)
    if not m:
        fail(f"engine/README.md has no {language} block")
    return m.group(1)


def build(src, out, prefix, args):
    run([args.cmake, "-S", src, "-B", out, f"-DCMAKE_PREFIX_PATH={prefix}",
         f"-DCMAKE_CXX_COMPILER={args.cxx}", f"-DCMAKE_BUILD_TYPE={args.config}",
         "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"])
    run([args.cmake, "--build", out, "-j", "2"])


def dark(pixel):
    return sum(pixel[:3]) < 3 * 100


def check_picture(path):
    """The second tab's rows (more than the first tab's ten) over the light background, and the
    dark tab bar under them. A point is a 480th of the picture's height."""
    img = Image.open(path).convert("RGB")
    w, h = img.size
    if h == 0 or abs(w / h - 320 / 480) > 0.02:
        fail(f"{path}: {w}x{h} is not the example's 320 x 480 shape")
    pt = h / 480

    def dark_share(x0, y0, x1, y1):
        box = [img.getpixel((int(x * pt), int(y * pt)))
               for y in range(y0, y1) for x in range(x0, x1)]
        return sum(map(dark, box)) / len(box)

    # Row N's text, centred 60 points from the left, fills its 40 points from 40(N-1).
    for row in (1, 10, 11):
        top = 40 * (row - 1)
        if dark_share(30, top + 10, 90, top + 30) < 0.05:
            fail(f"{path}: no text drawn in row {row}")
        if dark_share(200, top + 5, 320, min(top + 35, 428)) > 0:
            fail(f"{path}: row {row} is not over the light background")
    if dark_share(0, 432, 320, 480) < 0.8:
        fail(f"{path}: no tab bar at the bottom")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cmake", default="cmake")
    p.add_argument("--source", required=True, type=Path)
    p.add_argument("--build", required=True, type=Path)
    p.add_argument("--cxx", required=True)
    p.add_argument("--config", required=True)
    p.add_argument("--version", required=True, help="the project's version, MAJOR.MINOR")
    args = p.parse_args()
    example = args.source / "engine" / "examples" / "tab_table"

    # The README shows the example as it is.
    readme = (args.source / "engine" / "README.md").read_text()
    for language, name in (("cpp", "main.cpp"), ("cmake", "CMakeLists.txt")):
        if first_block(readme, language) != (example / name).read_text():
            fail(f"engine/README.md: its {language} block is not {example / name}")

    with tempfile.TemporaryDirectory(prefix="pollora-engine-package.") as tmp:
        tmp = Path(tmp)
        prefix = tmp / "prefix"
        run([args.cmake, "--install", args.build, "--prefix", prefix, "--component", "engine"])
        if (prefix / "bin").exists() or (prefix / "share").exists():
            fail("the engine component installed more than the engine")

        alone = tmp / "engine_only"
        alone.mkdir()
        major, minor = args.version.split(".")[:2]
        (alone / "CMakeLists.txt").write_text(
            ENGINE_ONLY_CMAKE.replace("@VERSION@", args.version)
            .replace("@NEXT_MINOR@", f"{major}.{int(minor) + 1}"))
        (alone / "main.cpp").write_text(ENGINE_ONLY_MAIN)
        build(alone, tmp / "engine_only-build", prefix, args)
        said = run([tmp / "engine_only-build" / "engine_only"])
        m = re.fullmatch(r"rows 1000, texts drawn (\d+)\n", said)
        if not m or not 10 <= int(m.group(1)) <= 40:
            fail(f"the engine alone: {said!r}, not 1000 rows with those in view drawn")

        build(example, tmp / "example-build", prefix, args)
        shot = tmp / "tab_table.png"
        env = dict(os.environ, SDL_VIDEODRIVER="dummy")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        run([tmp / "example-build" / "tab_table", shot], env=env, timeout=120)
        if not shot.is_file():
            fail("the example saved no picture")
        check_picture(shot)
    print("the engine's package: the engine alone and the README's example build and run from "
          "a prefix")


if __name__ == "__main__":
    main()
