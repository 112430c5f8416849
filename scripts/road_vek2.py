# road_vek2: the road's second building (run by scripts/road.sh), modelled in the real vek
# program the way an engineer models one, everything sent from outside as X events: menus clicked
# where the menu bar and the opened menus draw their entries, dialogs and panels answered by
# clicks on their controls (placed by their templates, in dialog units) and by keys, points typed
# after "#" on the view or picked by clicks where the view draws the structure.
#
# The building: two storeys, 4.2 m then 3.3 m (the storey height dialog), a 2 x 1 bay plan of
# 12 x 6 m; on each floor the grid's nodes typed, columns under a window dragged over them, the
# beams along each frame line by one line divided into equal parts (4 along X, 2 along Y), a roof
# slab meshed between the roof beams, the column bases fixed, lumped masses on the floors, a
# settlement prescribed at one base, a vertical load on the roof nodes. Wheel zoom, the view's
# right-click menu and the Delete key (on a node placed by mistake) are used once each; an
# elevation is defined by two picked nodes and drawn. Vek is then ended through 文件 → 退出,
# its question whether to save the renumbering of the export answered Yes. Vek's data file of
# the building, run by
# kavelrun, must give the results of the hand-written data file of the same building
# (samples/road2/FRAME2) to 1e-9, and the vertical reactions must add up to the loads.
# Each step leaves a screenshot and a line "step NN name" in the log.
# Usage: python3 road_vek2.py BIN JOB_FOLDER SAMPLE_FOLDER SHOTS LOG
import os
import re
import subprocess
import sys
import time

import faulthandler

import xroad
from xroad import Fail, click, click_control, key, settle

bin_dir, job, sample, shots, log = (os.path.abspath(a) for a in sys.argv[1:6])
TITLE = r" - Vek$"

# Menu titles of Vek's frame, left to right, and the entries used (separators not counted).
# 退出 is the file menu's last entry, counted from its end: the recent projects above it are as
# many as the profile holds (the road's first building leaves its own there).
FILE, PARAM, GEOM, PROP, LOAD, NODE, EDIT, VIEW = range(8)
FILE_SAVE_AS, FILE_EXPORT, FILE_EXIT = 3, 7, -1
PARAM_STOREYS, PARAM_MODES, PARAM_MATERIALS, PARAM_SECTIONS = 0, 5, 13, 14
GEOM_NODES_SNAP, GEOM_BEAMS, GEOM_COLUMNS, GEOM_SHELL_MESH = 3, 7, 8, 12
PROP_FRAME_SECTION, PROP_FRAME_MATERIAL = 0, 1
LOAD_NODE_FORCE = 2
NODE_RESTRAINT, NODE_MASS, NODE_DISPLACEMENT = 0, 1, 6

# The plan: column lines along X and Y, the storey heights.
GRID_X = (0.0, 6.0, 12.0)
GRID_Y = (0.0, 6.0)
HEIGHTS = (4.2, 3.3)

vek_pid = vek_proc = None
frame = None


def type_text(text):
    """Typed as keys; "--" keeps a leading minus from being read as an option of xdotool."""
    xroad.xdo("type", "--delay", "30", "--", text)


def debug(name):
    if os.environ.get("ROAD_DEBUG"):
        xroad.Shot(os.path.join(shots, "debug-" + name + ".png"))


def note(text):
    xroad.note(log, text)


def step(name):
    """A step's screenshot; Vek's frame must be on the screen and its view not blank."""
    if not xroad.windows(TITLE, vek_pid):
        raise Fail("no Vek window at step " + name)
    shot = xroad.Shot()
    box = view_box(shot)
    if shot.colours(box) < 3:
        raise Fail("the view is blank at step " + name)
    xroad.log_step(log, shots, name)
    return shot


def view_box(shot=None):
    """The view: the frame's middle rows whose right edge is the view's black background."""
    shot = shot or xroad.Shot()
    x0, y0, x1, y1 = frame.box()
    ys = [y for y in range(y0 + 60, y1 - 30) if shot.at(x1 - 4, y) == (0, 0, 0)]
    xs = [x for x in range(x0, x1) if shot.at(x, (min(ys) + max(ys)) // 2) == (0, 0, 0)] if ys else []
    if not ys or not xs:
        raise Fail("no view in Vek's frame")
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def vek_windows():
    return xroad.visible_windows(vek_pid)


def wait_dialog(pattern, seconds=10):
    wid = xroad.wait_window(pattern, seconds, vek_pid)
    settle(0.3)
    return wid


def gone(pattern, seconds=10):
    xroad.wait_window(pattern, seconds, vek_pid, gone=True)


corner = None


def to_view():
    """The pointer over the view, near its top-right corner (keys go to the window under the
    pointer); no click, which a running command would take as a picked point. The frame neither
    moves nor changes its size, so the corner is found once."""
    global corner
    if corner is None:
        v = view_box()
        corner = (v[2] - 8, v[1] + 8)
    xroad.xdo("mousemove", *corner)
    settle(0.1)


escaped = 0.0


def esc():
    """The running command cancelled; Vek says so for 700 ms in a balloon over the view."""
    global escaped
    to_view()
    key("Escape")
    escaped = time.time()
    settle(0.3)


def type_point(x, y, first):
    """A point typed: "#" opens the coordinate entry (a running command waits for a point again
    after each one), then "x,y" and Enter."""
    type_text("#")
    settle(0.15)
    type_text("%g,%g" % (x, y))
    key("Return")
    settle(0.25)


def choose(wid, control, index):
    """Entry `index` of a drop-down list of a dialog: opened by a click, walked by keys."""
    click_control(wid, *control)
    settle(0.4)
    key("Home", *(["Down"] * index), "Return")
    settle(0.4)


def toolbox():
    return wait_dialog("^常用工具与按钮$")


# The tool box's lists (template in dialog units).
TB_GENERATION = (2, 2, 75, 12)
TB_PICK_MODE = (2, 30, 75, 12)
TB_STOREY = (2, 44, 75, 12)
TB_SELECTION = (2, 86, 75, 12)


def show_storey(s):
    """The storey's plan by F5 (the work storey asked by number), then F7: all of it in view."""
    to_view()
    key("F5")
    wait_dialog("^改变工作层$|工作层")
    key("ctrl+a")
    type_text(str(s))
    key("Return")
    settle(0.3)
    to_view()
    key("F7")
    settle(0.4)


def main():
    global vek_pid, vek_proc, frame
    env = dict(os.environ)
    p = subprocess.Popen([os.path.join(bin_dir, "vek")], cwd=job, env=env, stdout=open(log + ".out", "w"),
                         stderr=subprocess.STDOUT)
    vek_pid, vek_proc = str(p.pid), p
    wid = xroad.wait_window(TITLE, 60, vek_pid)
    frame = xroad.Frame(wid, vek_pid)
    settle(1.5)
    step("vek2-started")
    try:
        stop = os.environ.get("ROAD_STOP", "")
        for name, fn in STEPS:
            t0 = time.time()
            fn()
            print("%s %.1f s" % (name, time.time() - t0), flush=True)
            if name == stop:
                note("road vek2 stopped after " + name)
                return
        quit_vek()
        note("road vek2-done")
    finally:
        if p.poll() is None and not os.environ.get("ROAD_KEEP"):
            p.kill()


def storeys():
    frame.menu(PARAM, PARAM_STOREYS)
    wait_dialog("^总层数输入$")
    key("ctrl+a")
    type_text("2")
    key("Return")
    wid = wait_dialog("^各层层高输入对话框$")
    # A click on the grid's first cell (right of the row buttons, below the header row), then a
    # storey number, Tab, its height, Tab to the next row.
    gx, gy, _, _ = xroad.geometry(wid)
    click(gx + 67, gy + 50)
    for cell in ("1", "4.2", "2", "3.3"):
        type_text(cell)
        key("Tab")
    settle(0.2)
    xroad.log_step(log, shots, "vek2-storey-heights")
    click_control(wid, 132, 196, 48, 14)  # 确定
    gone("^各层层高输入对话框$")
    step("vek2-storeys")


def field(wid, x, y, cx, cy, text):
    """An edit of a dialog: clicked, emptied, typed; Tab leaves it (a panel stores on leaving)."""
    click_control(wid, x, y, cx, cy)
    key("ctrl+a")
    type_text(text)
    key("Tab")
    settle(0.2)


def name_dialog(pattern, name):
    wait_dialog(pattern)
    key("ctrl+a")
    type_text(name)
    key("Return")
    gone(pattern)


def libraries():
    """Concrete of 30 MPa (E, Poisson's ratio, unit weight, density, expansion typed) and a
    0.4 x 0.4 m rectangular section, through the library dialogs."""
    frame.menu(PARAM, PARAM_MATERIALS)
    wid = wait_dialog("^材料数据维护对话框$")
    click_control(wid, 136, 7, 56, 14)  # 添加材料
    name_dialog("^材料标识名称输入对话框$", "C30")
    for y, v in ((28, "0"), (44, "30000000"), (60, "0.2"), (76, "25"), (92, "2.5"), (108, "0.00001")):
        field(wid, 150, y, 100, 12, v)
    click_control(wid, 136, 176, 56, 14)  # 确定
    gone("^材料数据维护对话框$")
    frame.menu(PARAM, PARAM_SECTIONS)
    wid = wait_dialog("^截面库维护对话框$")
    click_control(wid, 136, 7, 56, 14)  # 添加截面
    name_dialog("^截面标识名称输入对话框$", "Z400")
    settle(0.3)
    xroad.log_step(log, shots, "vek2-section")
    for i, v in enumerate(("0.4", "0.4")):
        field(wid, 208, 90 + 14 * i, 46, 12, v)
    click_control(wid, 136, 186, 56, 14)  # 确定
    gone("^截面库维护对话框$")


def plan_box(shot=None):
    """The bounding box of what the view draws of the storey's plan, looked for right of the
    panels along the view's left side and above the caption along its foot."""
    if not shot:
        # The balloon of a cancelled command is not the plan: it is waited out.
        time.sleep(max(0.0, escaped + 0.9 - time.time()))
        shot = xroad.Shot()
    v = view_box(shot)
    x0, x1 = v[0] + 270, v[2] - 4
    left, right, top, bottom = 1 << 30, -1, -1, -1
    for y in range(v[1] + 4, v[3] - 40):
        row = shot.px[3 * (y * shot.w + x0):3 * (y * shot.w + x1)]
        lead = len(row) - len(row.lstrip(b"\0"))
        if lead == len(row):
            continue
        trail = len(row) - len(row.rstrip(b"\0"))
        left, right = min(left, x0 + lead // 3), max(right, x1 - 1 - trail // 3)
        top = y if top < 0 else top
        bottom = y
    if right < 0:
        raise Fail("nothing drawn in the view")
    return left, top, right, bottom


def pixel(box, x, y):
    """The screen point of plan point (x, y) in the drawn plan `box` (the grid's extent)."""
    x0, y0, x1, y1 = box
    return (round(x0 + (x1 - x0) * (x - GRID_X[0]) / (GRID_X[-1] - GRID_X[0])),
            round(y1 - (y1 - y0) * (y - GRID_Y[0]) / (GRID_Y[-1] - GRID_Y[0])))


def window_over(box, margin=25):
    """A selection window round the drawn plan: two clicks on opposite corners."""
    click(box[0] - margin, box[1] - margin)
    settle(0.2)
    click(box[2] + margin, box[3] + margin)
    settle(0.3)


def floors():
    """Per storey: the grid's nodes typed, columns under a window dragged over them (with the
    material and section chosen in the property panel), then the beams of each frame line by one
    line divided into equal parts."""
    to_view()
    key("F9")  # the selection method: from single picks to windows
    settle(0.3)
    for s in (1, 2):
        show_storey(s)
        frame.menu(GEOM, GEOM_NODES_SNAP)
        choose(toolbox(), TB_GENERATION, 0)  # 单一生成: one node a point
        to_view()
        first = True
        for y in GRID_Y:
            for x in GRID_X:
                type_point(x, y, first)
                first = False
        esc()
        key("F7")
        settle(0.5)
        debug("nodes-%d" % s)
        box = plan_box()
        frame.menu(GEOM, GEOM_COLUMNS)
        choose(toolbox(), TB_GENERATION, 1)  # 窗口生成
        panel = wait_dialog("^材料与截面属性$")
        choose(panel, (4, 4, 122, 12), 1)  # C30
        click_control(panel, 4, 22, 40, 10)  # 普通截面
        choose(panel, (4, 36, 122, 12), 1)  # Z400
        window_over(box)
        debug("columns-%d" % s)
        esc()
        frame.menu(GEOM, GEOM_BEAMS)
        choose(toolbox(), TB_GENERATION, 2)  # 直线生成
        to_view()
        first = True
        for (a, b, n) in (((0, 0), (12, 0), 4), ((0, 6), (12, 6), 4), ((0, 0), (0, 6), 2), ((6, 0), (6, 6), 2),
                          ((12, 0), (12, 6), 2)):
            type_point(*a, first)
            type_point(*b, False)
            first = False
            wait_dialog("梁柱单元数目")
            key("ctrl+a")
            type_text(str(n))
            key("Return")
            gone("梁柱单元数目")
            to_view()
        esc()
        step("vek2-floor-%d" % s)


def roof_slab():
    """The roof slab: automatic shell meshing between the roof beams (one boundary per bay, from
    the members round the clicked point), 0.12 m thick, mesh size 3 m, C30."""
    show_storey(2)
    box = plan_box()
    frame.menu(GEOM, GEOM_SHELL_MESH)
    kind = wait_dialog("^请选择板壳单元类型$")
    choose(kind, (4, 4, 122, 12), 0)  # 壳(空间变形)
    thick = wait_dialog("^板壳各顶点的厚度$")
    field(thick, 18, 4, 62, 12, "0.12")
    field(thick, 76, 48, 50, 12, "3")
    prop = wait_dialog("^材料与截面属性$")
    choose(prop, (4, 4, 122, 12), 1)  # C30
    bounds = wait_dialog("^边界维护按钮$")
    # The boundaries from the members: a window over the roof's beams, applied by Enter.
    click_control(bounds, 4, 22, 102, 14)  # 梁柱墙围成的区域
    settle(0.3)
    window_over(box)
    to_view()
    key("Return")
    settle(0.5)
    debug("slab-boundary")
    click_control(bounds, 4, 58, 102, 14)  # 生成单元
    size = wait_dialog("^自动剖分的参数设置$")
    field(size, 160, 8, 54, 12, "3")
    click_control(size, 104, 74, 50, 14)  # 确定
    gone("^自动剖分的参数设置$")
    settle(1)
    xroad.log_step(log, shots, "vek2-slab-mesh")
    key("Return")  # the mesh shown is taken
    settle(1)
    esc()
    step("vek2-slab")


def select_nodes_and_apply(box, at=None, menu=False):
    """The nodes in a window round the plan (or round one plan point), then the selection applied
    by Enter or by the view's right-click menu."""
    if at is None:
        window_over(box)
    else:
        x, y = pixel(box, *at)
        click(x - 12, y - 12)
        settle(0.2)
        click(x + 12, y + 12)
        settle(0.3)
    if menu:
        before = vek_windows()
        xroad.xdo("click", 3)
        end = time.time() + 5
        while not (vek_windows() - before) and time.time() < end:
            time.sleep(0.1)
        new = vek_windows() - before
        if not new:
            raise Fail("no menu on the right button")
        settle(0.3)
        xroad.log_step(log, shots, "vek2-context-menu")
        x0, bands = xroad.popup_entries(max(new, key=lambda w: xroad.geometry(w)[3]))
        p, q = bands[0]  # 应用选择对象
        click(x0 + 40, (p + q) // 2)
    else:
        key("Return")
    settle(0.4)


def supports():
    """The column bases fixed: the restraint panel's 全选, a window over the base, applied from
    the view's right-click menu. One base node then takes a settlement of 10 mm in load case 1."""
    show_storey(0)
    box = plan_box()
    frame.menu(NODE, NODE_RESTRAINT)
    panel = wait_dialog("^节点自由度控制$")
    click_control(panel, 4, 78, 32, 14)  # 全选
    select_nodes_and_apply(box, menu=True)
    esc()
    frame.menu(NODE, NODE_DISPLACEMENT)
    panel = wait_dialog("^指定任意向的位移或转角$")
    click_control(panel, 4, 16, 110, 10)  # 指定节点平动位移
    for y, v in ((62, "0"), (76, "0"), (90, "1")):
        field(panel, 16, y, 104, 12, v)
    click_control(panel, 4, 124, 116, 14)  # 改变指定值
    values = wait_dialog("^输入节点在各工况下给定方向的位移或")
    gx, gy, _, _ = xroad.geometry(values)
    for dx, cell in ((67, "1"), (140, "-0.01")):  # load case 1, then its value, each cell clicked
        click(gx + dx, gy + 50)
        settle(0.2)
        type_text(cell)
        key("Tab")
        settle(0.2)
    click_control(values, 142, 178, 52, 14)
    gone("^输入节点在各工况下给定方向的位移或")
    select_nodes_and_apply(box, at=(12, 6))
    esc()
    step("vek2-supports")


def masses_and_loads():
    """Lumped masses typed into their panel on each floor (20 t along X and Y per node), then
    50 kN downward on every roof node in load case 1, typed into the node load panel."""
    for s in (1, 2):
        show_storey(s)
        box = plan_box()
        frame.menu(NODE, NODE_MASS)
        panel = wait_dialog("^编辑对话框$")
        for i, v in enumerate(("20", "20", "0", "0", "0", "0")):
            field(panel, 78, 22 + 14 * i, 58, 12, v)
        select_nodes_and_apply(box)
        esc()
    box = plan_box()
    frame.menu(LOAD, LOAD_NODE_FORCE)
    panel = wait_dialog("^节点集中荷载参数$")
    click_control(panel, 8, 36, 64, 10)  # Z向力
    settle(0.2)
    field(panel, 86, 132, 60, 12, "-50")
    select_nodes_and_apply(box)
    esc()
    step("vek2-masses-loads")


def modes():
    """Six modes (the modes dialog), the masses being the typed ones."""
    frame.menu(PARAM, PARAM_MODES)
    wid = wait_dialog("^振型计算参数输入对话框$")
    shot = xroad.Shot()
    click_control(wid, 8, 8, 150, 10)  # 需要计算振型（周期）: on (it starts off in a new project)
    field(wid, 100, 36, 50, 12, "6")
    click_control(wid, 200, 176, 52, 14)
    gone("^振型计算参数输入对话框$")


def stray_node_deleted():
    """A node typed by mistake off the grid, picked in the view and taken away by Delete."""
    show_storey(2)
    frame.menu(GEOM, GEOM_NODES_SNAP)
    choose(toolbox(), TB_GENERATION, 0)  # 单一生成
    to_view()
    type_point(3, 9, True)
    esc()
    key("F7")
    settle(0.4)
    box = plan_box()
    # The stray node lies 3 m beyond the grid's far side: the box now reaches it.
    x0, y0, x1, y1 = box
    sx, sy = x0 + (x1 - x0) * 3 / 12, y0
    click(sx - 10, sy - 10)
    settle(0.2)
    click(sx + 10, sy + 10)
    settle(0.4)
    key("Delete")
    settle(0.5)
    esc()
    key("F7")
    settle(0.4)
    step("vek2-stray-node-deleted")


def wheel():
    """The wheel zooms the plan about the pointer; F7 brings the whole plan back."""
    v = view_box()
    before = xroad.Shot()
    click((v[0] + v[2]) // 2, (v[1] + v[3]) // 2, 4)
    settle(0.5)
    shot = step("vek2-wheel-zoom")
    if not shot.differs(before, v):
        raise Fail("the wheel did not change the view")
    key("F7")
    settle(0.4)


def save_and_export():
    """Saved as FRAME2.PRJ through the file dialog, then the analysis data file FRAME2 written
    from 文件 → 导出 → KAVEL数据和库文件."""
    frame.menu(FILE, FILE_SAVE_AS)
    xroad.file_dialog("另存为|Save", os.path.join(job, "FRAME2.PRJ"))
    wait_path(os.path.join(job, "FRAME2.PRJ"))
    frame.menu(FILE, FILE_EXPORT, 0)
    wait_path(os.path.join(job, "FRAME2"))
    settle(0.5)
    step("vek2-data-file")


def wait_path(path, seconds=20):
    end = time.time() + seconds
    while not os.path.exists(path):
        if time.time() > end:
            raise Fail("no " + os.path.basename(path))
        time.sleep(0.2)


def elevation():
    """The frame line Y = 0 as an elevation: Ctrl+F2, then its two end nodes picked on the roof
    plan (the tool box set to pick nodes, as a cursor point a pixel off would tilt the plane);
    the view then draws that frame line, 12 m wide and 7.5 m high."""
    show_storey(2)
    box = plan_box()
    choose(toolbox(), TB_PICK_MODE, 0)  # 捕捉节点
    to_view()
    before = xroad.Shot()
    key("ctrl+F2")
    settle(0.4)
    click(*pixel(box, 0, 0))
    settle(0.3)
    click(*pixel(box, 12, 0))
    settle(1)
    shot = step("vek2-elevation")
    if not shot.differs(before, view_box(shot)):
        raise Fail("the view did not change for the elevation")
    x0, y0, x1, y1 = plan_box(shot)
    ratio = (x1 - x0) / max(1, y1 - y0)
    note("vek2 elevation drawn %d x %d pixels (%.2f; the frame line is 12 m by 7.5 m)" % (x1 - x0, y1 - y0, ratio))
    if not 1.4 < ratio < 1.8:
        raise Fail("the elevation does not draw the frame line Y = 0")


def quit_vek():
    """Vek ends through 文件 → 退出. The export renumbered the model after it was saved, so Vek
    asks whether to save: the question is clicked (keys go to the window under the pointer) and
    answered Yes by its default button; the project file is then written again."""
    prj = os.path.join(job, "FRAME2.PRJ")
    saved = os.stat(prj).st_mtime_ns
    before = vek_windows()
    frame.menu(FILE, FILE_EXIT)
    end = time.time() + 20
    asked = False
    while vek_proc.poll() is None and time.time() < end:
        new = [w for w in vek_windows() - before if xroad.geometry(w)]
        if new and not asked:
            settle(0.5)
            x, y, w, h = xroad.geometry(max(new, key=lambda w: xroad.geometry(w)[3]))
            xroad.log_step(log, shots, "vek2-save-question")
            click(x + w // 2, y + 16)
            settle(0.2)
            key("Return")
            asked = True
        time.sleep(0.2)
    if vek_proc.poll() is None:
        xroad.log_step(log, shots, "vek2-not-ended")
        raise Fail("Vek did not end after 文件 → 退出")
    if asked and os.stat(prj).st_mtime_ns == saved:
        raise Fail("Yes to the save question did not save the project")
    note("vek2 ended by 文件 → 退出%s" % ("; the save question answered Yes, the project saved" if asked else ""))


def run(folder, name):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "run.log"), "w") as out:
        r = subprocess.run([os.path.join(bin_dir, "kavelrun"), name], cwd=folder, stdout=out, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        raise Fail("kavelrun on %s failed (%s)" % (name, os.path.join(folder, "run.log")))


def balance(folder, name):
    """Load case 1's sums of the loads and of the support reactions along Z, from the print file."""
    text = open(os.path.join(folder, name + ".COR"), encoding="gbk", errors="replace").read()
    at = text.find("SUM OF LOADS")
    if at < 0:
        raise Fail("no load and reaction sums in %s.COR" % name)
    for line in text[at:].splitlines()[1:]:
        f = line.split()
        if len(f) >= 7 and f[0] == "1":
            return float(f[3]), float(f[6])
    raise Fail("no sums of load case 1 in %s.COR" % name)


def slab_on_columns(path):
    """Vek's data file read back: every roof column's top node is a corner of a slab shell (the
    mesh kept the column tops), and the slab has shells at all."""
    text = open(path, encoding="gbk", errors="replace").read().replace("\r", "")
    seg, z, tops, corners = None, {}, set(), set()
    for line in text.split("\n"):
        f = line.split()
        if not f or f[0] == "C":
            continue
        if re.fullmatch(r"[A-Z]+:?", f[0]) and len(f) == 1:
            seg = f[0].rstrip(":")
            continue
        if seg == "JOINT" and f[1].startswith("C="):
            z[int(f[0])] = float(f[3])
        elif seg == "FRAME" and "DIR3=1" in line and len(f) > 3 and f[3].startswith("M="):
            tops.add(int(f[1]))
        elif seg == "SHELL" and "Q=" in line:
            q = line.split("Q=")[1].split("E=")[0].split()
            corners.update(int(v) for v in q)
    roof = {n for n in tops if abs(z.get(n, 0) - sum(HEIGHTS)) < 1e-9}
    note("vek2 roof column tops %s; slab shell corners %d nodes" % (sorted(roof), len(corners)))
    if len(roof) != len(GRID_X) * len(GRID_Y) or not roof <= corners:
        raise Fail("the slab's shells do not take the roof column tops as corners")


def analyse():
    """Vek's data file and the hand-written one run by kavelrun, each in a folder of its own;
    their results must agree, and the reactions must carry the loads: the self weight of the
    members and the slab (25 kN/m3) and the roof's node loads."""
    slab_on_columns(os.path.join(job, "FRAME2"))
    vek_run = os.path.join(job, "kavelrun")
    hand_run = os.path.join(job, "hand")
    os.makedirs(vek_run, exist_ok=True)
    os.makedirs(hand_run, exist_ok=True)
    subprocess.run(["cp", os.path.join(job, "FRAME2"), vek_run], check=True)
    subprocess.run(["cp", os.path.join(sample, "FRAME2"), hand_run], check=True)
    run(vek_run, "FRAME2")
    run(hand_run, "FRAME2")
    r = subprocess.run([os.path.join(bin_dir, "posta-road-check"), "same", os.path.join(vek_run, "FRAME2"),
                        os.path.join(hand_run, "FRAME2")], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        note("vek2 " + line)
    if r.returncode != 0:
        raise Fail("Vek's data file and the hand-written one give different results")
    # The loads by hand: the self weight of the columns 0.4 x 0.4 (6 per storey, 4.2 and 3.3 m), beams
    # 0.4 x 0.4 (two lines of 12 m and three of 6 m per floor), the slab 12 x 6 x 0.12, all at
    # 25 kN/m3: 732 kN; and 50 kN on each of the roof's 13 nodes (its grid's 6 and the 7 beam
    # midpoints): 1382 kN. The settlement adds no load: its support forces balance among themselves.
    expected = -(25 * (0.4 * 0.4 * (6 * (4.2 + 3.3) + 2 * (2 * 12 + 3 * 6)) + 12 * 6 * 0.12) + 50 * 13)
    load, reaction = balance(vek_run, "FRAME2")
    note("vek2 load case 1: loads along Z %.4f kN, reactions %.4f kN, by hand %.4f kN" % (load, reaction, expected))
    if abs(load - expected) > 1e-6 * abs(expected) or abs(load + reaction) > 1e-6 * abs(expected):
        raise Fail("the vertical reactions do not carry the loads")


STEPS = [("storeys", storeys), ("libraries", libraries), ("floors", floors), ("slab", roof_slab),
         ("supports", supports), ("masses", masses_and_loads), ("modes", modes), ("stray", stray_node_deleted),
         ("wheel", wheel), ("save", save_and_export),
         ("analyse", analyse), ("elevation", elevation)]


if __name__ == "__main__":
    faulthandler.dump_traceback_later(540)
    try:
        main()
    except Fail as e:
        note("road: " + str(e))
        sys.exit(1)
