# xroad: driving a program's real windows from outside under an X server, for the road runs
# (scripts/road.sh): windows found by title, clicks and keys sent as X events (xdotool), the screen
# read back (ImageMagick's import) to find what the program drew: menu titles and items, the
# controls of a dialog from its template, the picture in a view. Nothing here is linked into the
# program it drives.
import os
import re
import subprocess
import time


class Fail(Exception):
    pass


def xdo(*args, check=True):
    r = subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True)
    if check and r.returncode != 0:
        raise Fail("xdotool %s: %s" % (" ".join(str(a) for a in args), r.stderr.strip()))
    return r.stdout


class Shot:
    """The whole screen, RGB, read once."""

    def __init__(self, path=None):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True).stdout
        if not data.startswith(b"P6"):
            raise Fail("no screenshot")
        # P6 header: magic, width, height, maxval, each separated by white space.
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        self.w, self.h = fields[0], fields[1]
        self.px = data[pos + 1:]
        if path:
            subprocess.run(["import", "-window", "root", path], check=True)

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return self.px[i], self.px[i + 1], self.px[i + 2]

    def differs(self, other, box):
        x0, y0, x1, y1 = box
        return any(self.px[3 * (y * self.w + x0):3 * (y * self.w + x1)] != other.px[3 * (y * self.w + x0):3 * (y * self.w + x1)]
                   for y in range(y0, y1))

    def changed_box(self, other, box):
        """The bounding box of the pixels that differ from `other` inside box, or None."""
        x0, y0, x1, y1 = box
        bx0 = by0 = 1 << 30
        bx1 = by1 = -1
        for y in range(y0, y1):
            a = self.px[3 * (y * self.w + x0):3 * (y * self.w + x1)]
            b = other.px[3 * (y * self.w + x0):3 * (y * self.w + x1)]
            if a == b:
                continue
            for x in range(x1 - x0):
                if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]:
                    bx0, bx1 = min(bx0, x0 + x), max(bx1, x0 + x)
                    by0, by1 = min(by0, y), max(by1, y)
        return None if bx1 < 0 else (bx0, by0, bx1 + 1, by1 + 1)

    def colours(self, box):
        x0, y0, x1, y1 = box
        seen = set()
        for y in range(y0, y1):
            row = self.px[3 * (y * self.w + x0):3 * (y * self.w + x1)]
            seen.update(row[i:i + 3] for i in range(0, len(row), 3))
        return len(seen)


def runs(flags, gap):
    """Runs of true flags (index ranges [a, b)), runs closer than `gap` joined."""
    out = []
    for i, f in enumerate(flags):
        if not f:
            continue
        if out and i - out[-1][1] < gap:
            out[-1][1] = i + 1
        else:
            out.append([i, i + 1])
    return [tuple(r) for r in out]


def dark(p, limit=140):
    return p[0] + p[1] + p[2] < 3 * limit


def windows(pattern, pid=None):
    """Visible windows whose title matches the regular expression, largest first."""
    args = ["search", "--onlyvisible"]
    if pid:
        args += ["--pid", pid]
    out = xdo(*args, "--name", pattern, check=False)
    found = []
    for w in out.split():
        # xdotool's own match is a first sieve only: outside a UTF-8 locale its regular
        # expressions take a Chinese title's bytes one by one and match far too much.
        if not re.search(pattern, xdo("getwindowname", w, check=False).strip()):
            continue
        g = geometry(w)
        if g and g[2] > 4 and g[3] > 4:
            found.append((g[2] * g[3], w))
    return [w for _, w in sorted(found, reverse=True)]


def geometry(wid):
    out = xdo("getwindowgeometry", "--shell", wid, check=False)
    v = dict(line.split("=", 1) for line in out.split() if "=" in line)
    try:
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])
    except KeyError:
        return None


def wait_window(pattern, seconds=20, pid=None, gone=False):
    end = time.time() + seconds
    while time.time() < end:
        found = windows(pattern, pid)
        if bool(found) != gone:
            return found[0] if found else None
        time.sleep(0.2)
    raise Fail("window %r %s" % (pattern, "did not go" if gone else "did not come up"))


def click(x, y, button=1):
    xdo("mousemove", "--sync", int(x), int(y))
    xdo("click", button)


def key(*keys):
    xdo("key", "--delay", "40", *keys)


def type_text(text):
    xdo("type", "--delay", "30", text)


def settle(seconds=0.4):
    time.sleep(seconds)


# The dialogs' templates are laid out in dialog units: 6 × 13 pixel base units, so x × 6 / 4 and
# y × 13 / 8 pixels from the dialog's client corner (the platform's conversion, rounded down).
def dlu_center(wid, x, y, cx, cy):
    gx, gy, _, _ = geometry(wid)
    return gx + (2 * x + cx) * 6 // 8, gy + (2 * y + cy) * 13 // 16


def click_control(wid, x, y, cx, cy):
    """A click on a control near its left end (12 units in, or its middle when narrower): a
    radio button or check box takes a click on its mark and label only, not on the empty rest of
    its rectangle."""
    w = min(cx, 24)
    click(*dlu_center(wid, x, y, w, cy))


def file_dialog(pattern, path, seconds=20):
    """Answers the file dialog `pattern` with a path: a click into its file name field (the row
    above the file type's, along the dialog's foot), the path typed, Return. Keys go to the
    window under the pointer on an X server without a window manager, so the click comes first."""
    wid = wait_window(pattern, seconds)
    settle(0.6)
    x, y, w, h = geometry(wid)
    click(x + w // 2, y + h - 54)
    settle(0.2)
    key("ctrl+a")
    type_text(path)
    key("Return")


def visible_windows(pid):
    return set(xdo("search", "--onlyvisible", "--pid", pid, "", check=False).split())


def popup_entries(wid):
    """Screen bands (y ranges) of the entries of an opened menu window, top to bottom: each entry
    is a band of text rows, a separator only a thin line."""
    x0, y0, w, h = geometry(wid)
    shot = Shot()
    back = lambda y: shot.at(x0 + w - 3, y)
    rows = [any(shot.at(x, y) != back(y) for x in range(x0 + 26, x0 + min(w - 4, 200))) for y in range(y0 + 2, y0 + h - 2)]
    return x0, [(y0 + 2 + p, y0 + 2 + q) for p, q in runs(rows, 3) if q - p >= 7]


class Frame:
    """A main window with a menu bar along its top."""

    def __init__(self, wid, pid):
        self.wid, self.pid = wid, pid

    def box(self):
        x, y, w, h = geometry(self.wid)
        return x, y, x + w, y + h

    def menu_titles(self, shot):
        """Screen x ranges of the menu bar's titles, left to right."""
        x0, y0, x1, _ = self.box()
        cols = [any(dark(shot.at(x, y)) for y in range(y0 + 3, y0 + 16)) for x in range(x0, x1)]
        return [(x0 + a, x0 + b) for a, b in runs(cols, 9)]

    def _opened(self, before):
        end = time.time() + 3
        while time.time() < end:
            new = visible_windows(self.pid) - before
            if new:
                settle(0.3)
                return max(new, key=lambda w: (geometry(w) or (0, 0, 0, 0))[3])
            time.sleep(0.1)
        raise Fail("no menu opened")

    def menu(self, title, *path):
        """Opens the title-th menu by a click on its title and clicks down the path of entries
        (each from 0, separators not counted; all but the last open a sub-menu)."""
        titles = self.menu_titles(Shot())
        if title >= len(titles):
            raise Fail("the menu bar has %d titles, not %d" % (len(titles), title + 1))
        a, b = titles[title]
        before = visible_windows(self.pid)
        click((a + b) // 2, self.box()[1] + 9)
        for item in path:
            popup = self._opened(before)
            before |= {popup}
            x0, bands = popup_entries(popup)
            if item >= len(bands):
                raise Fail("menu %d has %d entries, not %d" % (title, len(bands), item + 1))
            p, q = bands[item]
            click(x0 + 60, (p + q) // 2)
        settle(0.5)


def view_box(shot, frame_box, back=(0, 0, 0)):
    """The view: the rows and columns of the frame's middle that start in the background colour."""
    x0, y0, x1, y1 = frame_box
    mx = (x0 + x1) // 2
    ys = [y for y in range(y0 + 20, y1 - 20) if shot.at(x0 + 2, y) == back and shot.at(x1 - 3, y) == back]
    if not ys:
        raise Fail("no view in the frame")
    top, bottom = min(ys), max(ys) + 1
    return x0, top, x1, bottom


def drawing_points(shot, box, skip=(), back=(0, 0, 0)):
    """Pixels of the drawing inside box (not the background), outside the rectangles of skip."""
    x0, y0, x1, y1 = box
    pts = []
    for y in range(y0, y1):
        row = shot.px[3 * (y * shot.w + x0):3 * (y * shot.w + x1)]
        for x in range(x1 - x0):
            if row[3 * x:3 * x + 3] != bytes(back):
                X = x0 + x
                if not any(a <= X < c and b <= y < d for a, b, c, d in skip):
                    pts.append((X, y))
    return pts


def log_step(log, shots, name):
    """Numbered on from the pictures already in the folder; the road checks each."""
    n = len([f for f in os.listdir(shots) if f.endswith(".png")]) + 1
    path = os.path.join(shots, "%02d-%s.png" % (n, name))
    subprocess.run(["import", "-window", "root", path], check=True)
    with open(log, "a") as f:
        f.write("step %02d %s\n" % (n, name))
    return path


def note(log, text):
    with open(log, "a") as f:
        f.write(text + "\n")
    print(text, flush=True)
