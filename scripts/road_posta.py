# road_posta: Posta's part of the road (run by scripts/road.sh), through the real posta program
# that Vek's menu started on the road's job. Everything goes in as X events from outside the
# process: menus opened by clicks on their titles, entries clicked where the opened menu draws
# them, dialogs answered by clicks on their controls (placed by their templates) and by keys,
# points picked by clicks where the view draws the structure. Each step leaves a screenshot and a
# line "step NN name" in the log; what the program wrote is checked by posta-road-check and here.
# Usage: python3 road_posta.py BIN JOB_FOLDER JOB_NAME HISTORY_FOLDER SHOTS LOG POSTA_PID
import configparser
import os
import subprocess
import sys
import time

import xroad
from xroad import Fail, click, click_control, key, settle, type_text

bin_dir, job, job_name, hist, shots, log, pid = sys.argv[1:8]

# Menu titles of Posta's frame, left to right, and the entries used (separators not counted).
FILE, DISPLACEMENT, FORCES, LOOK, ANALYSIS, VIEW, HELP = range(7)
FILE_OPEN, FILE_EXIT = 0, 14
LOAD_CASE_SHAPE, MODE_SHAPE = 0, 4
MEMBER_DIAGRAM, FORCE_TEXT, CLEAR_FORCE = 0, 3, 4
REPORT, PICK_TRACEL_NODE = 6, 8
# The parameter panel's lists (template in dialog units) and their entries.
PANEL = "^当前公共参数$"
PLATFORM_LIST = (4, 4, 140, 12)
STOREY_ELEVATION_LIST = (4, 20, 292, 12)
PLATFORM_3D, NAME_ELEVATION, FIRST_NAMED = 0, 4, 7


def step(name, frame):
    """A step's screenshot; the frame must be on the screen and its view not blank."""
    if not xroad.windows("^(.* - )?Posta$", pid):
        raise Fail("no Posta window at step " + name)
    shot = xroad.Shot()
    view = view_box(shot, frame)
    colours = shot.colours(view)
    if colours < 3:
        raise Fail("the view is blank at step %s (%d colours)" % (name, colours))
    xroad.log_step(log, shots, name)
    return shot


def view_box(shot, frame):
    """The view: the rows along the frame's right edge in the view's black background."""
    x0, y0, x1, y1 = frame.box()
    ys = [y for y in range(y0 + 40, y1 - 10) if shot.at(x1 - 3, y) == (0, 0, 0)]
    if not ys:
        raise Fail("no view in Posta's frame")
    return x0, min(ys), x1, max(ys) + 1


def panel_box():
    wid = xroad.windows(PANEL, pid)
    if not wid:
        raise Fail("no parameter panel")
    x, y, w, h = xroad.geometry(wid[0])
    return wid[0], (x, y, x + w, y + h)


def structure(frame, shot=None):
    """Pixels of the drawn structure: the view's, without Posta's other windows over it (the
    panel, an information or response window), the axes and the caption."""
    shot = shot or xroad.Shot()
    vx0, vy0, vx1, vy1 = view_box(shot, frame)
    skip = [(vx0, vy1 - 90, vx0 + 110, vy1), (vx1 - 420, vy1 - 40, vx1, vy1)]
    for w in xroad.visible_windows(pid) - {frame.wid}:
        g = xroad.geometry(w)
        if g and (g[2], g[3]) != (shot.w, shot.h):
            skip.append((g[0], g[1], g[0] + g[2], g[1] + g[3]))
    pts = xroad.drawing_points(shot, (vx0, vy0, vx1, vy1), skip)
    if len(pts) < 50:
        raise Fail("no structure drawn in the view")
    return pts


def choose(wid, control, index):
    """Entry `index` of a drop-down list of a dialog: opened by a click, walked by keys."""
    click_control(wid, *control)
    settle(0.5)
    key("Home", *(["Down"] * index), "Return")
    settle(0.8)


def answer(title, clicks, seconds=20):
    """Waits for the dialog `title`, clicks the given controls (dialog units), returns its window."""
    wid = xroad.wait_window(title, seconds)
    settle(0.4)
    for c in clicks:
        click_control(wid, *c)
        settle(0.2)
    return wid


def check(*args):
    r = subprocess.run([os.path.join(bin_dir, "posta-road-check"), *args], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        xroad.note(log, line)
    if r.returncode != 0:
        raise Fail("posta-road-check " + args[0] + " failed")


def main():
    wid = xroad.wait_window("^(.* - )?Posta$", 60, pid)
    frame = xroad.Frame(wid, pid)
    settle(2)
    first = step("posta", frame)

    # Mode 1 (the panel's mode list starts on it): its shape and period in the view's caption.
    frame.menu(DISPLACEMENT, MODE_SHAPE)
    settle(1.5)
    shot = step("mode-1", frame)
    if not shot.differs(first, view_box(shot, frame)):
        raise Fail("the view did not change for mode 1")

    # The deformed shape of load case 1.
    frame.menu(DISPLACEMENT, LOAD_CASE_SHAPE)
    settle(1.5)
    before = shot
    shot = step("load-case-1", frame)
    if not shot.differs(before, view_box(shot, frame)):
        raise Fail("the view did not change for load case 1")

    # An elevation through the left frame line by Ctrl+F2 and two clicks on its two roof corners:
    # the picture's topmost pixel (the back corner) and the leftmost pixel of the band just below
    # it (near the front corner, within the node search's reach). The column feet are no use:
    # the parameter panel covers the lowest storey's left part.
    pts = structure(frame)
    back = min(pts, key=lambda p: (p[1], p[0]))
    front = min((p for p in pts if p[1] <= back[1] + 100), key=lambda p: (p[0], p[1]))
    view = view_box(xroad.Shot(), frame)
    click((view[0] + view[2]) // 2, view[1] + 5)  # the keys to the view
    before = xroad.Shot()
    key("ctrl+F2")
    settle(0.5)
    click(*back)
    settle(0.5)
    click(*front)
    settle(1.5)
    if not xroad.Shot().differs(before, view):
        raise Fail("the view did not change for the elevation picked at %s and %s" % (back, front))
    xroad.note(log, "posta elevation through the points picked at %s and %s" % (back, front))

    # The moments of that frame line, in its plane.
    frame.menu(FORCES, MEMBER_DIAGRAM)
    answer("^需要显示哪种单元哪个分量在当前组合下的内力图$", [(8, 8, 150, 10), (170, 32, 150, 10), (210, 148, 50, 14)])
    settle(1.5)
    step("moment-diagram", frame)

    # The elevation named, the 3-D platform chosen, then the named elevation again.
    pw, _ = panel_box()
    choose(pw, PLATFORM_LIST, NAME_ELEVATION)
    xroad.wait_window("^为当前使用的立面命名", 10)
    settle(0.4)
    type_text("front")
    key("Return")
    settle(0.8)
    choose(pw, PLATFORM_LIST, PLATFORM_3D)
    choose(pw, PLATFORM_LIST, FIRST_NAMED)
    settle(1)
    step("named-elevation", frame)
    frame.menu(FORCES, CLEAR_FORCE)

    # A storey's internal forces: the plan at the first floor's height from the panel, the
    # frame members' forces of the current combination as texts.
    # (entry 0 is the ground's level, the columns' feet: nothing of a storey lies in it).
    choose(pw, STOREY_ELEVATION_LIST, 1)
    frame.menu(FORCES, FORCE_TEXT)
    answer("^以文本方式显示内力的控制对话框$", [(8, 8, 150, 10), (164, 8, 250, 10), (300, 278, 50, 14)])
    settle(1.5)
    step("storey-forces", frame)
    structure(frame)
    frame.menu(FORCES, CLEAR_FORCE)
    choose(pw, PLATFORM_LIST, PLATFORM_3D)

    # The calculation report, under the name its options dialog proposes, read back.
    frame.menu(ANALYSIS, REPORT)
    answer("^计算报告形成选项$", [(184, 212, 50, 14)])
    name = job_name + "的计算报告.txt"
    report = os.path.join(job, name)
    end = time.time() + 30
    while not os.path.exists(report) and time.time() < end:
        time.sleep(0.3)
    if not os.path.exists(report):
        raise Fail("no report %s in the job's folder (its name in the file system's encoding)" % name)
    settle(1)
    check("report", report, os.path.join(job, "kavelrun", job_name))
    step("report", frame)

    # A node of the time-history job handed to Tracel as its Y velocity: the job opened from the
    # menu, the node pick started, "Y方向平动" and "速度" clicked in the response-type window,
    # then the roof's top node clicked.
    frame.menu(FILE, FILE_OPEN)
    xroad.file_dialog("KAVEL分析结果系统文件|读取|打开|Open", os.path.join(hist, "HIST3.SYS"))
    settle(3)
    frame.menu(ANALYSIS, PICK_TRACEL_NODE)
    answer("^响应输出类型$", [(10, 28, 130, 11), (54, 118, 40, 11)])
    top = min(structure(frame), key=lambda p: p[1])
    click(*top)
    tracel = xroad.wait_window("Tracel", 30)
    settle(1.5)
    click(*top)  # again, for a hand-over that came before Tracel's window could answer
    # The step's picture is Tracel's, over Posta's: taken once its window shows the curve.
    tx, ty, tw, th = xroad.geometry(tracel)
    end = time.time() + 15
    while xroad.Shot().colours((tx + tw // 5, ty + th // 5, tx + 4 * tw // 5, ty + 4 * th // 5)) < 3:
        if time.time() > end:
            raise Fail("Tracel's window is blank")
        settle(0.5)
    settle(0.5)
    xroad.log_step(log, shots, "tracel")
    tracel_pid = xroad.xdo("getwindowpid", tracel).strip()
    tframe = xroad.Frame(tracel, tracel_pid)
    tframe.menu(2, 0)  # 存取 → 保存信息
    curves = os.path.join(os.path.dirname(log), "curves.txt")
    xroad.file_dialog("曲线|保存|Save", curves)
    end = time.time() + 20
    while not os.path.exists(curves) and time.time() < end:
        time.sleep(0.3)
    check("curve", curves, os.path.join(hist, "HIST3.SYS"))

    # Posta ends through 文件 → 退出, its panel with it. Tracel's window lies over Posta's: the
    # frame is raised first, as a click on it would under a window manager.
    xroad.xdo("windowraise", frame.wid)
    settle(0.5)
    frame.menu(FILE, FILE_EXIT)
    end = time.time() + 20
    while os.path.exists("/proc/" + pid) and time.time() < end:
        time.sleep(0.2)
    if os.path.exists("/proc/" + pid):
        raise Fail("Posta did not end after 文件 → 退出")
    if xroad.windows(PANEL):
        raise Fail("the parameter panel outlived Posta")
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.read(os.path.join(os.environ["XDG_CONFIG_HOME"], "KAVEL", "POSTA.INI"), encoding="gbk")
    s = ini["Settings"] if "Settings" in ini else {}
    if s.get("plane0name") != "front" or not s.get("dlgpos"):
        raise Fail("POSTA.INI lacks the named elevation or the windows' place")
    xroad.note(log, "posta ended by 文件 → 退出; named elevation %r kept as %s" % (s.get("plane0name"), s.get("plane0para")))
    xroad.note(log, "road posta-done")


if __name__ == "__main__":
    try:
        main()
    except Fail as e:
        xroad.note(log, "road: " + str(e))
        sys.exit(1)
