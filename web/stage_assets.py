#!/usr/bin/env python3
"""Stages the page's assets from the built ones.

preload/  goes into the first download (the game's virtual /assets): every
          picture but the full-screen backgrounds, the sounds, and the Japanese
          font cut down to the characters the game's sources contain.
page/art/ the backgrounds at the 1280 x 720 a phone draws, fetched when a scene
          first shows one (late_files.js lists them for the game).
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

BACKGROUND = re.compile(r"^bg_[0-9]+$")
BACKGROUND_ZOOM = "0.6666667"  # 1280 x 720 for a 1920 x 1080 design


def characters(sources: pathlib.Path) -> str:
    """Every character in the game's sources, plus what players type and see of
    others: ASCII, Latin-1, kana, full-width forms and Japanese punctuation."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for rng in ((0xA0, 0x100), (0x3000, 0x3100), (0xFF00, 0xFFF0), (0x2010, 0x2070), (0x2190, 0x2200),
                (0x25A0, 0x2700)):
        chars.update(chr(c) for c in range(*rng))
    for folder in ("game", "engine", "common", "headless", "app"):
        for path in (sources / folder).rglob("*"):
            if path.suffix in (".cpp", ".h"):
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    return "".join(sorted(c for c in chars if c.isprintable() or c == " "))


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True, type=pathlib.Path)
    ap.add_argument("--out", required=True, type=pathlib.Path)
    ap.add_argument("--page", required=True, type=pathlib.Path)
    ap.add_argument("--font", required=True, type=pathlib.Path)
    ap.add_argument("--sources", required=True, type=pathlib.Path)
    ap.add_argument("--subsetter", default="pyftsubset")
    a = ap.parse_args()

    art_in = a.assets / "art"
    if not art_in.is_dir():
        print(f"stage_assets: {art_in} is missing (build the quiver_assets target)", file=sys.stderr)
        return 1
    preload = a.out / "preload"
    if preload.exists():
        shutil.rmtree(preload)
    art_out = preload / "art"
    art_out.mkdir(parents=True)
    lazy_dir = a.page / "art"
    if lazy_dir.exists():
        shutil.rmtree(lazy_dir)
    lazy_dir.mkdir(parents=True)

    lazy = []
    for png in sorted(art_in.glob("*.png")):
        stem = png.stem
        if BACKGROUND.match(stem):
            continue  # replaced by its 1280 x 720 copy below
        if stem.endswith("_720") and BACKGROUND.match(stem[:-4]):
            shutil.copyfile(png, lazy_dir / f"{stem[:-4]}.png")
            lazy.append(stem[:-4])
            continue
        shutil.copyfile(png, art_out / png.name)
    # The backgrounds the page carries are the 1280 x 720 copies under the plain name.
    zoom_lines = ["# picture zoom (default 2)"]
    for line in (art_in / "raster_zoom.txt").read_text().splitlines():
        words = line.split()
        if len(words) == 2 and BACKGROUND.match(words[0]):
            zoom_lines.append(f"{words[0]} {BACKGROUND_ZOOM}")
        elif words and not line.startswith("#"):
            zoom_lines.append(line)
    (art_out / "raster_zoom.txt").write_text("\n".join(zoom_lines) + "\n")
    (art_out / "raster_variants.txt").write_text("# picture, zoom, smaller copy\n")
    # The page tells the game which files come later, and from where.
    late = ",\n".join(f'  "/assets/art/{name}.png": "art/{name}.png"' for name in lazy)
    (a.page / "late_files.js").write_text(
        "// Written by the build: files the game downloads when it first needs them.\n"
        f"Module.quiverLateFiles = {{\n{late}\n}};\n")

    shutil.copytree(a.assets / "sound", preload / "sound")

    fonts = preload / "fonts"
    fonts.mkdir()
    text = a.out / "font_characters.txt"
    text.write_text(characters(a.sources), encoding="utf-8")
    subprocess.run([a.subsetter, str(a.font), "--font-number=0", f"--text-file={text}",
                    f"--output-file={fonts / 'japanese.otf'}", "--layout-features=*", "--no-hinting"],
                   check=True)
    (a.out / "stamp").write_text("staged\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
