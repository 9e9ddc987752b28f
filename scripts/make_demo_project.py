#!/usr/bin/env python3
"""Makes a small demo project to try the export with.

    python3 scripts/make_demo_project.py DIR

DIR gets two 4-second test clips (540x960, 30 fps) with different tones, a
quiet music file and DIR/project.json: two 2.5-second main clips joined by a
0.5-second dissolve, a music lane under them, and the frame at 1.0 s as the
cover. Sources are file URLs, so DIR may hold spaces and Thai letters.
Needs ffmpeg on the search path; uses the standard library only.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import uuid


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", *args], check=True)


def clip(path, pattern, tone):
    ffmpeg("-f", "lavfi", "-i", f"{pattern}=size=540x960:rate=30:duration=4",
           "-f", "lavfi", "-i", f"sine=frequency={tone}:sample_rate=48000:duration=4",
           "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-colorspace", "bt709",
           "-color_primaries", "bt709", "-color_trc", "bt709",
           "-c:a", "aac", "-b:a", "128k", "-ac", "2", "-shortest", str(path))


def segment(url, at, duration, source_start=0.0, transition=0.0):
    return {"id": str(uuid.uuid4()).upper(), "sourceURL": url, "timelineStart": at, "duration": duration,
            "sourceStart": source_start, "speed": 1, "state": "active", "transitionKind": "dissolve",
            "transitionOutSeconds": transition, "transitionParams": {}}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_demo_project.py DIR")
    if shutil.which("ffmpeg") is None:
        sys.exit("ffmpeg is not installed (apt-get install ffmpeg)")
    folder = pathlib.Path(sys.argv[1]).resolve()
    (folder / "media").mkdir(parents=True, exist_ok=True)
    a, b, music = folder / "media" / "a.mp4", folder / "media" / "b.mp4", folder / "media" / "music.m4a"
    clip(a, "testsrc2", 440)
    clip(b, "smptebars", 660)
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=220:sample_rate=48000:duration=6", "-af", "volume=0.1",
           "-c:a", "aac", "-b:a", "96k", "-ac", "2", str(music))
    main_track = {"id": str(uuid.uuid4()).upper(), "kind": "primaryVideo", "name": "วิดีโอ", "isMagnetic": True,
                  "includesSourceAudio": True, "volume": 1,
                  "segments": [segment(a.as_uri(), 0.0, 2.5, 0.0, 0.5), segment(b.as_uri(), 2.5, 2.5, 0.5)]}
    music_track = {"id": str(uuid.uuid4()).upper(), "kind": "audio", "name": "เพลง", "volume": 0.5,
                   "segments": [segment(music.as_uri(), 0.0, 5.0)]}
    project = {"name": "เดโม", "timeline": {"renderSize": [540, 960], "frameRate": 30, "frameRateIsExplicit": True,
                                            "tracks": [main_track, music_track], "cover": {"kind": "frame", "time": 1.0}}}
    (folder / "project.json").write_text(json.dumps(project, ensure_ascii=False, indent=2), encoding="utf-8")
    print(folder / "project.json")


if __name__ == "__main__":
    main()
