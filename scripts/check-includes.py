#!/usr/bin/env python3
"""Checks the folder rules of the layers on every #include under src/ and app/.

- src/platform includes only platform headers;
- src/services includes only services and platform headers;
- nothing above the platform (services, the game's folders, app/) includes SDL, GL, Bullet, OpenAL, curl,
  OpenSSL, ImGui, FreeType or stb: those stay behind the platform's modules;
- src/gameplay never includes flow or ui headers.

Prints each offending include as file:line and exits 1 when there is one; exits 0 when all hold.
Usage: scripts/check-includes.py [project folder] (default: the folder above this script).
"""

import pathlib
import re
import sys

# Layers above the platform, by top folder under src/ (app/ is checked as the layer "app").
GAME_FOLDERS = {"core", "data", "gameplay", "flow", "ui"}

# What each layer may include among the project's own headers ("<folder>/..."); None: any of them.
ALLOWED_PROJECT_INCLUDES = {
    "platform": {"platform"},
    "services": {"services", "platform"},
    "gameplay": {"gameplay", "core", "data", "services", "platform"},
}

# Libraries only the platform may include, matched on the include's path.
PLATFORM_ONLY_LIBRARIES = [
    ("SDL", re.compile(r"^SDL2?(/|\.h$|_)")),
    ("GL", re.compile(r"^(GL|GLES\d*|KHR|EGL|glad)/")),
    ("Bullet", re.compile(r"^(bullet/|Bullet(Collision|Dynamics|SoftBody)/|LinearMath/|btBullet)")),
    ("OpenAL", re.compile(r"^(AL/|al\.h$|alc\.h$)")),
    ("curl", re.compile(r"^curl/")),
    ("OpenSSL", re.compile(r"^openssl/")),
    ("ImGui", re.compile(r"^(imgui|backends/imgui)")),
    ("FreeType", re.compile(r"^(ft2build\.h$|freetype2?/)")),
    ("stb", re.compile(r"^(stb/|stb_[a-z_]+\.h$)")),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


def layer_of(path: pathlib.Path, root: pathlib.Path) -> str | None:
    relative = path.relative_to(root).parts
    if relative[0] == "app":
        return "app"
    if relative[0] == "src" and len(relative) > 2:
        return relative[1]
    return None


def check_file(path: pathlib.Path, root: pathlib.Path) -> list[str]:
    layer = layer_of(path, root)
    if layer is None:
        return []
    problems = []
    with path.open(encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            angle, included = match.group(1) == "<", match.group(2)
            where = f"{path.relative_to(root).as_posix()}:{number}: #include {match.group(1)}{included}" + (
                ">" if angle else '"')
            if angle:
                if layer == "platform":
                    continue
                for library, pattern in PLATFORM_ONLY_LIBRARIES:
                    if pattern.match(included):
                        problems.append(f"{where}: {library} is included only inside src/platform")
                continue
            folder = included.split("/", 1)[0]
            allowed = ALLOWED_PROJECT_INCLUDES.get(layer)
            if allowed is None or folder in allowed or "/" not in included:
                continue
            rule = {
                "platform": "src/platform includes only platform headers",
                "services": "src/services includes only services and platform headers",
                "gameplay": "src/gameplay never includes flow or ui headers",
            }[layer]
            problems.append(f"{where}: {rule}")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    root = root.resolve()
    files = sorted(p for folder in ("src", "app") for p in (root / folder).rglob("*")
                   if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    if not files:
        print(f"check-includes: no sources under {root}/src or {root}/app", file=sys.stderr)
        return 1
    problems = [problem for path in files for problem in check_file(path, root)]
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} include(s) break the folder rules", file=sys.stderr)
        return 1
    print(f"check-includes: {len(files)} files follow the folder rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
