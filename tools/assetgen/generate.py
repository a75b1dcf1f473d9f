#!/usr/bin/env python3
"""Regenerates every picture in assets/images and every sound in
assets/sounds, with their manifests. Deterministic: the same tools give the
same bytes, so a diff of the assets shows only real changes.

    python3 tools/assetgen/generate.py [--only images|sounds] [--jobs N]
"""

import argparse
import json
import os
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent


def _reexec_with_system_python():
    # Pillow and numpy come from Debian packages (scripts/setup); a python3
    # from another installation earlier on PATH would not see them.
    try:
        import numpy  # noqa: F401  (only probing)
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        raise


_reexec_with_system_python()
sys.path.insert(0, str(HERE))

from multiprocessing import Pool  # noqa: E402

import catalogue  # noqa: E402

ROOT = HERE.parent.parent
IMAGES = ROOT / "assets" / "images"
SOUNDS = ROOT / "assets" / "sounds"


def _save_png(path, img):
    path.parent.mkdir(parents=True, exist_ok=True)
    img.save(path, format="PNG", optimize=True)


def _run_image_job(name):
    out = []
    for rel, img, meta in catalogue.IMAGE_JOBS[name]():
        _save_png(IMAGES / rel, img)
        entry = {"path": rel, "width": img.width, "height": img.height}
        entry.update(meta)
        out.append(entry)
    return out


def _run_sound_job(name):
    import audio
    fn, rate, role = audio.SOUNDS[name]
    x = fn()
    path = SOUNDS / (name + ".wav")
    path.parent.mkdir(parents=True, exist_ok=True)
    audio.write_wav(path, x, rate)
    entry = {"name": name, "path": name + ".wav", "format": "wav", "sample_rate": rate, "channels": 1,
             "bits": 16, "seconds": round(len(x) / rate, 3), "loop": name.endswith("_music"), "role": role}
    entry.update(catalogue.SOUND_NOTES.get(name, {}))
    return entry


def _remove_stale(folder, keep, suffixes):
    for p in sorted(folder.rglob("*")):
        if p.is_file() and p.suffix in suffixes and p.relative_to(folder).as_posix() not in keep:
            p.unlink()
    for p in sorted(folder.rglob("*"), reverse=True):
        if p.is_dir() and not any(p.iterdir()):
            p.rmdir()


def _write_json(path, data):
    path.write_text(json.dumps(data, indent=1, sort_keys=False, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", choices=["images", "sounds"])
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()
    t0 = time.time()
    with Pool(args.jobs) as pool:
        if args.only != "sounds":
            names = sorted(catalogue.IMAGE_JOBS)
            results = pool.map(_run_image_job, names, chunksize=1)
            entries = sorted((e for r in results for e in r), key=lambda e: e["path"])
            manifest = catalogue.image_manifest(entries)
            _write_json(IMAGES / "manifest.json", manifest)
            _remove_stale(IMAGES, {e["path"] for e in entries} | {"manifest.json"}, {".png", ".json"})
            total = sum((IMAGES / e["path"]).stat().st_size for e in entries)
            print("images: %d files, %d bytes" % (len(entries), total))
        if args.only != "images":
            import audio
            sounds = pool.map(_run_sound_job, sorted(audio.SOUNDS), chunksize=1)
            _write_json(SOUNDS / "manifest.json", catalogue.sound_manifest(sounds))
            _remove_stale(SOUNDS, {s["path"] for s in sounds} | {"manifest.json"}, {".wav", ".ogg", ".json"})
            total = sum((SOUNDS / s["path"]).stat().st_size for s in sounds)
            print("sounds: %d files, %d bytes" % (len(sounds), total))
    print("done in %.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
