"""Finds faces in pictures with OpenCV's frontal-face Haar cascade.

Usage: os_faces.py FRAMES_TXT

FRAMES_TXT lists picture paths, one a line (file system bytes). Exactly one line goes to
standard output:
  {"ok":true,"frames":[{"faces":[[x,y,w,h],...]},null,...]}
one entry per listed picture in order (null when that picture could not be
read), boxes as fractions of the picture with the origin at the top-left and
at most five decimals; or {"ok":false,"error":"unsupported"} when the face
analysis is not installed, {"ok":false,"error":"winrt"} for any other failure.
"""
import os
import sys

CASCADE = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml"


def number(value):
    text = "%.5f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def entry(cv2, detector, path):
    try:
        if not path:
            return "null"
        grey = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
        if grey is None:
            return "null"
        height, width = grey.shape[:2]
        if width < 1 or height < 1:
            return "null"
        grey = cv2.equalizeHist(grey)
        found = detector.detectMultiScale(grey, scaleFactor=1.1, minNeighbors=5, minSize=(20, 20))
        boxes = []
        for (x, y, w, h) in found:
            boxes.append("[%s,%s,%s,%s]" % (number(x / width), number(y / height), number(w / width),
                                            number(h / height)))
        return '{"faces":[' + ",".join(boxes) + "]}"
    except Exception:
        return "null"


def main():
    try:
        import cv2
    except Exception:
        answer('{"ok":false,"error":"unsupported"}')
        return
    try:
        detector = cv2.CascadeClassifier(CASCADE)
        if detector.empty():
            answer('{"ok":false,"error":"unsupported"}')
            return
        # Bytes, one path a line: a name that is not UTF-8 or an empty line
        # costs only its own answer and never shifts the others.
        with open(sys.argv[1], "rb") as listing:
            paths = [os.fsdecode(line) for line in listing.read().split(b"\n")]
        entries = [entry(cv2, detector, path) for path in paths]
        answer('{"ok":true,"frames":[' + ",".join(entries) + "]}")
    except Exception:
        answer('{"ok":false,"error":"winrt"}')


main()
