"""Finds faces in pictures with OpenCV's frontal-face Haar cascade.

Usage: os_faces.py FRAMES_TXT

FRAMES_TXT lists picture paths, one a line (UTF-8). Exactly one line goes to
standard output:
  {"ok":true,"frames":[{"faces":[[x,y,w,h],...]},null,...]}
one entry per listed picture in order (null when that picture could not be
read), boxes as fractions of the picture with the origin at the top-left and
at most five decimals; or {"ok":false,"error":"unsupported"} when the face
analysis is not installed, {"ok":false,"error":"winrt"} for any other failure.
"""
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
        with open(sys.argv[1], encoding="utf-8") as listing:
            paths = [line for line in listing.read().split("\n") if line]
        entries = [entry(cv2, detector, path) for path in paths]
        answer('{"ok":true,"frames":[' + ",".join(entries) + "]}")
    except Exception:
        answer('{"ok":false,"error":"winrt"}')


main()
