#!/usr/bin/python3
"""Mattes, cut-outs and face boxes made on this machine, for the editor's core.

    vision.py matte  --models DIR --source CLIP --out MATTE.mov --mode person|subject
                     [--ffmpeg PATH] [--ffprobe PATH]
    vision.py cutout --models DIR --image PICTURE --out PICTURE.png [--crop-only]
                     [--die-cut --stroke F --color HEX] [--shadow]
    vision.py faces  --models DIR --list FRAMES.json [--subject]

Progress lines {"progress": F} come first; the reply is always the last line:
{"ok": true, ...} or {"ok": false, "error": CODE, "message_th": TEXT}, CODE one
of "no_subject", "unreadable", "model_missing", "env_missing" or "failed".

Without model files the work is classical: faces with the Haar frontal-face
cascade, subjects and cut-outs with fine-grained saliency seeding GrabCut,
person mattes with GrabCut seeded by the face box (the HOG people detector
when there is none) at 160 pixels or less, a new colour model about every
second and plain evaluation between. A model file under --models
(u2net/u2net.onnx, u2net/u2net_human_seg.onnx, faces/version-RFB-320.onnx) is
run through OpenCV's DNN reader instead. Nothing is ever downloaded; standard input is never read.

Mattes are grey H.264 in MOV, limited range (16 background, 235 subject), one
frame per source frame, padded with the last frame to the source's container
duration. Boxes are fractions of the picture; face and subject boxes count
from the top, the cut-out's "y" from the bottom.
"""
import argparse
import json
import math
import os
import signal
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import cv2
except ImportError:  # the environment lacks OpenCV or numpy
    np = None
    cv2 = None

CASCADE_NAME = "haarcascade_frontalface_default.xml"
CASCADE_FOLDERS = ["/usr/share/opencv4/haarcascades", "/usr/share/opencv/haarcascades"]
ANALYSIS_SIDE = 160
FACE_SIDE = 320
MATTE_SIDE = 1280
CHILDREN = []


class Failure(Exception):
    def __init__(self, code, message_th):
        super().__init__(message_th)
        self.code = code
        self.message_th = message_th


def say(obj):
    sys.stdout.write(json.dumps(obj, allow_nan=False, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def finite(value):
    value = float(value)
    return value if math.isfinite(value) else 0.0


# ---------------------------------------------------------------- models

def model_file(models, name):
    if not models:
        return None
    path = os.path.join(models, *name.split("/"))
    return path if os.path.isfile(path) else None


def onnx_mask(path, bgr):
    """The subject mask (0..1 floats) of a salient-object network of 320 x 320."""
    net = cv2.dnn.readNetFromONNX(path)
    rgb = cv2.cvtColor(bgr, cv2.COLOR_BGR2RGB).astype(np.float32) / 255.0
    rgb = cv2.resize(rgb, (320, 320), interpolation=cv2.INTER_AREA)
    rgb = (rgb - np.array([0.485, 0.456, 0.406], np.float32)) / np.array([0.229, 0.224, 0.225], np.float32)
    net.setInput(np.ascontiguousarray(rgb.transpose(2, 0, 1)[None, ...], np.float32))
    out = np.asarray(net.forward(), np.float32)
    out = out.reshape(out.shape[-2], out.shape[-1])
    lo, hi = float(out.min()), float(out.max())
    out = (out - lo) / (hi - lo) if hi > lo else np.zeros_like(out)
    return cv2.resize(out, (bgr.shape[1], bgr.shape[0]), interpolation=cv2.INTER_LINEAR)


class FaceNet:
    """A light face network of 320 x 240: RGB scaled as (v - 127) / 128 in,
    "scores" (N x 2, the second the face score) and "boxes" (N x 4 corners as
    fractions of the picture) out. Boxes above the score limit are thinned by
    non-maximum suppression."""

    SCORE = 0.7
    OVERLAP = 0.3

    def __init__(self, path):
        self.net = cv2.dnn.readNetFromONNX(path)

    def faces(self, bgr):
        h, w = bgr.shape[:2]
        blob = cv2.dnn.blobFromImage(cv2.cvtColor(bgr, cv2.COLOR_BGR2RGB), 1.0 / 128.0, (320, 240),
                                     (127.0, 127.0, 127.0), swapRB=False)
        self.net.setInput(blob)
        scores, boxes = self.net.forward(["scores", "boxes"])
        scores = np.asarray(scores, np.float32).reshape(-1, 2)[:, 1]
        boxes = np.asarray(boxes, np.float32).reshape(-1, 4)
        rects, kept_scores = [], []
        for score, (x0, y0, x1, y1) in zip(scores, boxes):
            if not (score > self.SCORE and all(math.isfinite(v) for v in (x0, y0, x1, y1))):
                continue
            x0, x1 = sorted((min(max(float(x0), 0.0), 1.0), min(max(float(x1), 0.0), 1.0)))
            y0, y1 = sorted((min(max(float(y0), 0.0), 1.0), min(max(float(y1), 0.0), 1.0)))
            if x1 - x0 <= 0 or y1 - y0 <= 0:
                continue
            rects.append([int(round(x0 * w)), int(round(y0 * h)),
                          max(1, int(round((x1 - x0) * w))), max(1, int(round((y1 - y0) * h)))])
            kept_scores.append(float(score))
        if not rects:
            return []
        keep = cv2.dnn.NMSBoxes(rects, kept_scores, self.SCORE, self.OVERLAP)
        return [tuple(rects[i]) for i in np.asarray(keep).reshape(-1)]


def face_finder(models):
    """The face network when its file is there, else the Haar cascade."""
    model = model_file(models, "faces/version-RFB-320.onnx")
    return FaceNet(model) if model else cascade()


# ---------------------------------------------------------------- classical pieces

def cascade():
    folders = list(CASCADE_FOLDERS)
    data = getattr(cv2, "data", None)
    if data is not None:
        folders.insert(0, data.haarcascades)
    for folder in folders:
        path = os.path.join(folder, CASCADE_NAME)
        if os.path.isfile(path):
            found = cv2.CascadeClassifier(path)
            if not found.empty():
                return found
    raise Failure("env_missing", "ไม่พบไฟล์ตรวจหน้าคนของ OpenCV — ติดตั้ง opencv-data")


def faces_in(gray, detector, bgr=None):
    if isinstance(detector, FaceNet):
        return detector.faces(bgr if bgr is not None else cv2.cvtColor(gray, cv2.COLOR_GRAY2BGR))
    side = min(gray.shape[:2])
    least = max(12, int(side * 0.06))
    found = detector.detectMultiScale(gray, scaleFactor=1.1, minNeighbors=5, minSize=(least, least))
    return [tuple(int(v) for v in box) for box in found] if len(found) else []


def saliency_map(bgr):
    finder = cv2.saliency.StaticSaliencyFineGrained_create()
    ok, found = finder.computeSaliency(bgr)
    if not ok:
        return np.zeros(bgr.shape[:2], np.float32)
    found = np.asarray(found, np.float32)
    top = float(found.max())
    return found / top if top > 0 else found


def grabcut_from_saliency(bgr, iterations=5):
    """The subject mask (0/1) of a picture: saliency seeds GrabCut."""
    h, w = bgr.shape[:2]
    sal = cv2.GaussianBlur(saliency_map(bgr), (0, 0), max(1.0, min(h, w) / 100.0))
    if float(sal.max()) <= 0:
        return np.zeros((h, w), np.uint8)
    sal8 = (sal * 255).astype(np.uint8)
    level, _ = cv2.threshold(sal8, 0, 255, cv2.THRESH_BINARY + cv2.THRESH_OTSU)
    salient = (sal8 > level).astype(np.uint8)
    # Fine-grained saliency lights the subject's outline: its filled outline
    # is the probable subject, a band around it the probable background, the
    # rest background.
    outlines, _ = cv2.findContours(salient, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_SIMPLE)
    filled = np.zeros_like(salient)
    cv2.drawContours(filled, outlines, -1, 1, -1)
    if not filled.any():
        return np.zeros((h, w), np.uint8)
    band = max(15, min(h, w) // 12) | 1
    mask = np.full((h, w), cv2.GC_BGD, np.uint8)
    mask[cv2.dilate(filled, np.ones((band, band), np.uint8)) > 0] = cv2.GC_PR_BGD
    mask[filled > 0] = cv2.GC_PR_FGD
    bgd = np.zeros((1, 65), np.float64)
    fgd = np.zeros((1, 65), np.float64)
    try:
        cv2.grabCut(bgr, mask, None, bgd, fgd, iterations, cv2.GC_INIT_WITH_MASK)
    except cv2.error:
        return (sal8 > level).astype(np.uint8)
    return ((mask == cv2.GC_FGD) | (mask == cv2.GC_PR_FGD)).astype(np.uint8)


def largest_region(mask):
    count, labels, stats, _ = cv2.connectedComponentsWithStats(mask.astype(np.uint8), connectivity=8)
    if count <= 1:
        return mask.astype(np.uint8)
    best = 1 + int(np.argmax(stats[1:, cv2.CC_STAT_AREA]))
    return (labels == best).astype(np.uint8)


def box_of(mask):
    ys, xs = np.nonzero(mask)
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


# ---------------------------------------------------------------- faces

def read_frame(entry):
    try:
        width, height, path = int(entry["width"]), int(entry["height"]), str(entry["path"])
    except (KeyError, TypeError, ValueError):
        return None
    if width <= 0 or height <= 0:
        return None
    try:
        with open(path, "rb") as handle:
            data = handle.read(width * height * 4 + 1)
    except OSError:
        return None
    if len(data) != width * height * 4:
        return None
    return np.frombuffer(data, np.uint8).reshape(height, width, 4)


def round5(value):
    return float("%.5f" % finite(value))


def run_faces(args):
    try:
        with open(args.list, "r", encoding="utf-8") as handle:
            entries = json.load(handle)
    except (OSError, ValueError) as error:
        raise Failure("unreadable", "อ่านรายการภาพไม่ได้: %s" % error)
    if not isinstance(entries, list):
        raise Failure("unreadable", "อ่านรายการภาพไม่ได้")
    detector = face_finder(args.models)
    frames = []
    for entry in entries:
        rgba = read_frame(entry) if isinstance(entry, dict) else None
        if rgba is None:
            frames.append({"faces": []})
            continue
        bgr = cv2.cvtColor(rgba, cv2.COLOR_RGBA2BGR)
        h, w = bgr.shape[:2]
        gray = cv2.equalizeHist(cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY))
        boxes = [[round5(x / w), round5(y / h), round5(bw / w), round5(bh / h)] for x, y, bw, bh in faces_in(gray, detector, bgr)]
        item = {"faces": boxes}
        if args.subject:
            scale = min(1.0, ANALYSIS_SIDE * 2 / float(max(h, w)))
            small = cv2.resize(bgr, (max(1, int(w * scale)), max(1, int(h * scale))), interpolation=cv2.INTER_AREA)
            found = box_of(largest_region(grabcut_from_saliency(small, 3)))
            if found:
                sh, sw = small.shape[:2]
                x0, y0, x1, y1 = found
                item["subject"] = [round5(x0 / sw), round5(y0 / sh), round5((x1 - x0) / sw), round5((y1 - y0) / sh)]
        frames.append(item)
    return {"ok": True, "frames": frames}


# ---------------------------------------------------------------- cut-outs

def hex_colour(text):
    text = (text or "").strip().lstrip("#")
    if len(text) == 3:
        text = "".join(c * 2 for c in text)
    try:
        value = int(text[:6], 16) if len(text) >= 6 else 0xFFFFFF
    except ValueError:
        value = 0xFFFFFF
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)  # BGR


def picture_mask(bgr, alpha, models):
    if alpha is not None and (alpha < 250).mean() > 0.01:
        return (alpha >= 128).astype(np.uint8)
    model = model_file(models, "u2net/u2net.onnx")
    if model:
        return (onnx_mask(model, bgr) >= 0.5).astype(np.uint8)
    h, w = bgr.shape[:2]
    scale = min(1.0, 512.0 / max(h, w))
    small = cv2.resize(bgr, (max(1, int(round(w * scale))), max(1, int(round(h * scale)))), interpolation=cv2.INTER_AREA)
    mask = grabcut_from_saliency(small)
    mask = cv2.resize(mask, (w, h), interpolation=cv2.INTER_NEAREST)
    return largest_region(mask)


def run_cutout(args):
    picture = cv2.imread(args.image, cv2.IMREAD_UNCHANGED)
    if picture is None or picture.size == 0:
        raise Failure("unreadable", "อ่านไฟล์ภาพไม่ได้")
    if picture.dtype != np.uint8:
        picture = cv2.convertScaleAbs(picture, alpha=255.0 / max(1.0, float(picture.max())))
    alpha = None
    if picture.ndim == 2:
        bgr = cv2.cvtColor(picture, cv2.COLOR_GRAY2BGR)
    elif picture.shape[2] == 4:
        bgr, alpha = picture[:, :, :3].copy(), picture[:, :, 3]
    else:
        bgr = picture[:, :, :3].copy()
    h, w = bgr.shape[:2]
    mask = picture_mask(bgr, alpha, args.models)
    if int(mask.sum()) < 0.002 * h * w:
        raise Failure("no_subject", "หาวัตถุในภาพไม่เจอ")
    longer = max(h, w)
    stroke = int(round(max(0.0, min(finite(args.stroke), 0.2)) * longer)) if args.die_cut else 0
    shadow = int(round(0.02 * longer)) if args.shadow else 0
    pad = stroke + 2 * shadow + 2
    x0, y0, x1, y1 = box_of(mask)
    x0, y0, x1, y1 = max(0, x0 - pad), max(0, y0 - pad), min(w, x1 + pad), min(h, y1 + pad)
    soft = cv2.GaussianBlur(mask.astype(np.float32), (0, 0), 0.8)
    out = np.zeros((h, w, 4), np.float32)
    if shadow:
        dark = cv2.GaussianBlur(mask.astype(np.float32), (0, 0), shadow)
        dark = np.roll(np.roll(dark, shadow // 2, axis=0), shadow // 2, axis=1) * 0.45
        out[:, :, 3] = dark
    if stroke:
        ring = cv2.dilate(mask, cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (2 * stroke + 1, 2 * stroke + 1)))
        ring = cv2.GaussianBlur(ring.astype(np.float32), (0, 0), 0.8)
        colour = np.array(hex_colour(args.color), np.float32)
        out[:, :, :3] = out[:, :, :3] * (1 - ring[..., None]) + colour * ring[..., None]
        out[:, :, 3] = np.maximum(out[:, :, 3], ring)
    out[:, :, :3] = out[:, :, :3] * (1 - soft[..., None]) + bgr.astype(np.float32) * soft[..., None]
    out[:, :, 3] = np.maximum(out[:, :, 3], soft)
    out[:, :, 3] *= 255
    crop = np.clip(out[y0:y1, x0:x1], 0, 255).astype(np.uint8)
    folder = os.path.dirname(os.path.abspath(args.out)) or "."
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".vision-", suffix=".png", dir=folder)
    os.close(handle)
    try:
        if not cv2.imwrite(temporary, crop):
            raise Failure("failed", "เขียนไฟล์ภาพที่ตัดไม่ได้")
        os.replace(temporary, args.out)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)
    return {"ok": True, "path": args.out, "x": round5(x0 / w), "y": round5((h - y1) / h),
            "width": round5((x1 - x0) / w), "height": round5((y1 - y0) / h), "source_aspect": round5(h / w)}


# ---------------------------------------------------------------- mattes

def start(argv, **kwargs):
    child = subprocess.Popen(argv, stdin=kwargs.pop("stdin", subprocess.DEVNULL), **kwargs)
    CHILDREN.append(child)
    return child


def probe(ffprobe, source):
    argv = [ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
            "stream=width,height,avg_frame_rate,r_frame_rate:stream_side_data=rotation:format=duration",
            "-of", "json", source]
    try:
        text = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=60).stdout
        info = json.loads(text.decode("utf-8", "replace"))
        stream = info["streams"][0]
        width, height = int(stream["width"]), int(stream["height"])
    except (OSError, ValueError, KeyError, IndexError, TypeError, subprocess.TimeoutExpired):
        raise Failure("unreadable", "อ่านไฟล์วิดีโอไม่ได้")
    for side in stream.get("side_data_list", []) or []:
        if abs(int(finite(side.get("rotation", 0)))) % 180 == 90:
            width, height = height, width
    rate = None
    for key in ("avg_frame_rate", "r_frame_rate"):
        num, _, den = str(stream.get(key, "0/0")).partition("/")
        try:
            if int(num) > 0 and int(den or "1") > 0:
                rate = (int(num), int(den or "1"))
                break
        except ValueError:
            continue
    if rate is None:
        rate = (30, 1)
    duration = finite(info.get("format", {}).get("duration", 0) or 0)
    return width, height, rate, duration


def even_size(width, height, side):
    scale = min(1.0, side / float(max(width, height)))
    return max(2, int(width * scale) // 2 * 2), max(2, int(height * scale) // 2 * 2)


class PersonTracker:
    """GrabCut seeded by a face (or a person) box; a new colour model about every second."""

    def __init__(self, every, subject, models):
        self.every = max(1, every)
        self.subject = subject
        self.count = 0
        self.rect = None
        self.bgd = None
        self.fgd = None
        self.mask = None
        self.detector = None if subject else face_finder(models)
        self.people = None
        self.model = model_file(models, "u2net/u2net.onnx" if subject else "u2net/u2net_human_seg.onnx")

    def seed_rect(self, small, face_frame):
        h, w = small.shape[:2]
        if self.subject:
            found = box_of(largest_region(grabcut_from_saliency(small, 3)))
            return found and (found[0], found[1], found[2] - found[0], found[3] - found[1])
        fh, fw = face_frame.shape[:2]
        gray = cv2.equalizeHist(cv2.cvtColor(face_frame, cv2.COLOR_BGR2GRAY))
        faces = faces_in(gray, self.detector, face_frame)
        sx, sy = w / float(fw), h / float(fh)
        if faces:
            x, y, bw, bh = max(faces, key=lambda b: b[2] * b[3])
            x, y, bw, bh = x * sx, y * sy, bw * sx, bh * sy
            left, right = x - 1.6 * bw, x + 2.6 * bw
            top = y - 0.6 * bh
            return self.clip(left, top, right, h, w, h)
        if self.people is None:
            self.people = cv2.HOGDescriptor()
            self.people.setSVMDetector(cv2.HOGDescriptor_getDefaultPeopleDetector())
        found, _ = self.people.detectMultiScale(face_frame, winStride=(8, 8))
        if len(found):
            x, y, bw, bh = max(found, key=lambda b: b[2] * b[3])
            return self.clip(x * sx, y * sy, (x + bw) * sx, (y + bh) * sy, w, h)
        return None

    @staticmethod
    def clip(left, top, right, bottom, w, h):
        left, top = max(0, int(left)), max(0, int(top))
        right, bottom = min(w - 1, int(right)), min(h - 1, int(bottom))
        if right - left < 4 or bottom - top < 4:
            return None
        return left, top, right - left, bottom - top

    def next(self, small, face_frame):
        h, w = small.shape[:2]
        if self.model:
            return (onnx_mask(self.model, small) >= 0.5).astype(np.float32)
        fresh = self.count % self.every == 0
        self.count += 1
        if fresh:
            rect = self.seed_rect(small, face_frame)
            if rect is not None:
                self.rect = rect
        if self.rect is None:
            return np.zeros((h, w), np.float32)
        if fresh or self.bgd is None:
            mask = np.zeros((h, w), np.uint8)
            self.bgd = np.zeros((1, 65), np.float64)
            self.fgd = np.zeros((1, 65), np.float64)
            try:
                cv2.grabCut(small, mask, self.rect, self.bgd, self.fgd, 3, cv2.GC_INIT_WITH_RECT)
            except cv2.error:
                self.bgd = None
                return np.zeros((h, w), np.float32)
        else:
            mask = self.mask.copy()
            mask[mask == cv2.GC_FGD] = cv2.GC_PR_FGD
            mask[mask == cv2.GC_BGD] = cv2.GC_PR_BGD
            x, y, rw, rh = self.rect
            outside = np.ones((h, w), bool)
            outside[y:y + rh, x:x + rw] = False
            mask[outside] = cv2.GC_BGD
            try:
                cv2.grabCut(small, mask, None, self.bgd, self.fgd, 1, cv2.GC_EVAL)
            except cv2.error:
                self.bgd = None
                return np.zeros((h, w), np.float32)
        self.mask = mask
        return ((mask == cv2.GC_FGD) | (mask == cv2.GC_PR_FGD)).astype(np.float32)


def run_matte(args):
    ffmpeg = args.ffmpeg or "ffmpeg"
    ffprobe = args.ffprobe or "ffprobe"
    width, height, rate, duration = probe(ffprobe, args.source)
    fps = rate[0] / float(rate[1])
    face_w, face_h = even_size(width, height, FACE_SIDE)
    small_w, small_h = even_size(width, height, ANALYSIS_SIDE)
    out_w, out_h = even_size(width, height, MATTE_SIDE)
    expected = max(1, int(round(duration * fps))) if duration > 0 else 0
    reader = start([ffmpeg, "-v", "error", "-nostdin", "-i", args.source, "-an", "-sn", "-dn", "-fps_mode", "passthrough",
                    "-vf", "scale=%d:%d" % (face_w, face_h), "-pix_fmt", "bgr24", "-f", "rawvideo", "-"],
                   stdout=subprocess.PIPE)
    folder = os.path.dirname(os.path.abspath(args.out)) or "."
    writer = start([ffmpeg, "-v", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                    "%dx%d" % (out_w, out_h), "-framerate", "%d/%d" % rate, "-i", "-", "-c:v", "libx264",
                    "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-color_range", "tv",
                    "-movflags", "+faststart", "-f", "mov", args.out],
                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, cwd=folder)
    chroma = bytes([128]) * ((out_w // 2) * (out_h // 2) * 2)
    tracker = PersonTracker(int(round(fps)), args.mode == "subject", args.models)
    frame_bytes = face_w * face_h * 3
    written = 0
    last = None
    shown = -1
    while True:
        data = reader.stdout.read(frame_bytes)
        if not data or len(data) < frame_bytes:
            break
        face_frame = np.frombuffer(data, np.uint8).reshape(face_h, face_w, 3)
        small = cv2.resize(face_frame, (small_w, small_h), interpolation=cv2.INTER_AREA)
        mask = tracker.next(small, face_frame)
        mask = cv2.GaussianBlur(cv2.resize(mask, (out_w, out_h), interpolation=cv2.INTER_LINEAR), (0, 0), 1.2)
        last = (16 + 219 * np.clip(mask, 0, 1)).astype(np.uint8).tobytes() + chroma
        writer.stdin.write(last)
        written += 1
        if expected:
            step = int(100 * min(written / float(expected), 0.99))
            if step > shown:
                shown = step
                say({"progress": step / 100.0})
    reader.stdout.close()
    if reader.wait() != 0 or last is None:
        writer.stdin.close()
        writer.wait()
        raise Failure("unreadable", "อ่านภาพจากวิดีโอไม่ได้")
    while written < expected:
        writer.stdin.write(last)
        written += 1
    writer.stdin.close()
    if writer.wait() != 0:
        raise Failure("failed", "เขียนไฟล์หน้ากากไม่สำเร็จ")
    return {"ok": True, "path": args.out, "frames": written}


# ---------------------------------------------------------------- main

def parser():
    top = argparse.ArgumentParser(prog="vision.py")
    modes = top.add_subparsers(dest="mode_name", required=True)
    matte = modes.add_parser("matte")
    matte.add_argument("--models", default="")
    matte.add_argument("--source", required=True)
    matte.add_argument("--out", required=True)
    matte.add_argument("--mode", choices=["person", "subject"], default="subject")
    matte.add_argument("--ffmpeg")
    matte.add_argument("--ffprobe")
    cut = modes.add_parser("cutout")
    cut.add_argument("--models", default="")
    cut.add_argument("--image", required=True)
    cut.add_argument("--out", required=True)
    cut.add_argument("--crop-only", action="store_true")
    cut.add_argument("--die-cut", action="store_true")
    cut.add_argument("--stroke", type=float, default=0.035)
    cut.add_argument("--color", default="#FFFFFF")
    cut.add_argument("--shadow", action="store_true")
    faces = modes.add_parser("faces")
    faces.add_argument("--models", default="")
    faces.add_argument("--list", required=True)
    faces.add_argument("--subject", action="store_true")
    return top


def end_children():
    for child in CHILDREN:
        if child.poll() is None:
            child.kill()
            child.wait()


def main(argv):
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    args = parser().parse_args(argv)
    try:
        if cv2 is None or np is None:
            raise Failure("env_missing", "ยังไม่มี OpenCV หรือ numpy ในเครื่อง")
        cv2.setNumThreads(2)
        work = {"matte": run_matte, "cutout": run_cutout, "faces": run_faces}[args.mode_name]
        say(work(args))
        return 0
    except Failure as failure:
        say({"ok": False, "error": failure.code, "message_th": failure.message_th})
        return 1
    except (BrokenPipeError, OSError, cv2.error if cv2 else OSError) as error:
        say({"ok": False, "error": "failed", "message_th": "ตัดพื้นหลังไม่สำเร็จ — %s" % error})
        return 1
    finally:
        end_children()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
