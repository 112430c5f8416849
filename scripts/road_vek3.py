# road_vek3: the road's third building (run by scripts/road.sh), a braced steel frame modelled in
# the real vek program and checked in the real posta, everything sent from outside as X events in
# the manner of the second building (scripts/road_vek2.py, whose helpers it uses).
#
# The building: three storeys, 4.5 m then 3.6 and 3.6 m, one bay of 8 x 6 m. A steel Q235 typed into
# the material library; from the steel library (参数 → 管理钢截面库) a catalogue shape, the tube
# D219*8 typed into its size boxes, and a user-defined rolled I typed into the user-defined sheet
# (输入自定义截面参数). On the first storey: the corners typed, steel columns of the user-defined I
# under a window, X-braces of the tube in the two end frames typed as lines in space (Vek puts a node
# where the two diagonals of a frame cross) and their end moments released (置完全铰接), the floor
# beams of the I by lines. That storey is then copied onto the storeys 2 and 3 (整层拷贝, storeys of
# another height). The bases are fixed and the roof nodes loaded. Saved, exported, analysed from
# 其它模块 → 计算与分析, Posta started from 其它模块 → 后处理POSTA; in Posta the steel check is
# started from 结果分析 → 启动钢结构校核程序GARV, its strength ratios shown on the members
# (内力与应力 → 显示钢结构校核的最大值) and written out with the view as a DXF file.
# Checks: Vek's data file run by kavelrun gives the results of the hand-written samples/road3/STEEL3
# (1e-9); the vertical reactions carry the self weight and the loads; every brace end lies on its
# storey's floor or the one beneath (or at the crossing node halfway); the steel check's ratios
# (its NAME.FGV, read here) are finite and are the ones Posta draws.
# Each step leaves a screenshot and a line "step NN name" in the log.
# Usage: python3 road_vek3.py BIN JOB_FOLDER SAMPLE_FOLDER SHOTS LOG
import math
import os
import re
import struct
import subprocess
import sys
import time

import faulthandler

import road_vek2 as v2
import xroad
from xroad import Fail, click, click_control, key, settle

bin_dir, job, sample, shots, log = (os.path.abspath(a) for a in sys.argv[1:6])
NAME = "STEEL3"

FILE, PARAM, GEOM, PROP, LOAD, NODE, EDIT, VIEW, LOOK, OTHER = range(10)
PARAM_STEEL_SECTIONS = 15
LOAD_BEAM_RELEASE = 5
PROP_FRAME_MATERIAL, PROP_COLUMN_MATERIAL = 1, 6
EDIT_STOREY_COPY = 0
OTHER_ANALYSIS, OTHER_POSTA = 0, 1
# Posta's menu titles and entries used (separators not counted).
P_FILE, P_FORCES, P_ANALYSIS = 0, 2, 4
P_DXF, P_STEEL_VALUES, P_GARV = 1, 11, 10

GRID_X = (0.0, 8.0)
GRID_Y = (0.0, 6.0)
HEIGHTS = (4.5, 3.6, 3.6)
LEVELS = (0.0, 4.5, 8.1, 11.7)
ROOF_LOAD = -40.0

# The user-defined rolled I (b/h <= 0.8 is not asked of a user's section: type 1, rolled I), in m:
# its common page's web thickness TD and torsion constant J, then the solid-web page's values by
# their row (first column 0-13, second 14-26).
I_TD, I_J = "0.009", "4.3e-07"
# (an I of 300 x 200 with flanges of 14 and a web of 9 mm: b1 t1 b t tw, W3 W2, As, I33 I22, h, S3).
I_VALUES = {0: "0.2", 1: "0.014", 2: "0.2", 3: "0.014", 4: "0.009", 6: "0.000865", 8: "0.000187",
            14: "0.00805", 16: "0.00013", 17: "0.0000187", 20: "0.3", 26: "0.000484"}

vek = None  # the Popen of vek


def note(text):
    xroad.note(log, text)


def step(name):
    return v2.step(name)


def type_point3(x, y, z):
    """A point in space typed on the 3-D platform: "#", then "x,y,z" and Enter."""
    v2.type_text("#")
    settle(0.15)
    v2.type_text("%g,%g,%g" % (x, y, z))
    key("Return")
    settle(0.3)


def command_line():
    """A click into the prompt bar's entry (the widest white box along the frame's foot): the keys
    that follow go to it, wherever a panel's list left them."""
    shot = xroad.Shot()
    x0, y0, x1, y1 = v2.frame.box()
    for y in range(y1 - 4, y1 - 90, -1):
        flags = [shot.at(x, y) == (255, 255, 255) for x in range(x0, x1)]
        wide = [(a, b) for a, b in xroad.runs(flags, 1) if b - a >= 300]
        if wide:
            a, b = wide[0]
            click(x0 + (a + b) // 2, y)
            settle(0.2)
            return
    raise Fail("no prompt bar entry along Vek's foot")


def to_3d():
    v2.to_view()
    key("ctrl+3")
    settle(0.5)
    key("F7")
    settle(0.5)


def window_right_to_left(box):
    """A selection window round box by its top right corner, then its bottom left one: a panel
    covers the view's top left corner."""
    click(box[2] + 20, box[1] - 20)
    settle(0.2)
    click(box[0] - 20, box[3] + 20)
    settle(0.3)


def storeys():
    frame = v2.frame
    frame.menu(PARAM, v2.PARAM_STOREYS)
    v2.wait_dialog("^总层数输入$")
    key("ctrl+a")
    v2.type_text(str(len(HEIGHTS)))
    key("Return")
    wid = v2.wait_dialog("^各层层高输入对话框$")
    gx, gy, _, _ = xroad.geometry(wid)
    click(gx + 67, gy + 50)
    for i, h in enumerate(HEIGHTS):
        for cell in (str(i + 1), "%g" % h):
            v2.type_text(cell)
            key("Tab")
    settle(0.2)
    click_control(wid, 132, 196, 48, 14)  # 确定
    v2.gone("^各层层高输入对话框$")
    step("vek3-storeys")


def material():
    """Steel Q235 typed into the material library: no grade, E, Poisson's ratio, unit weight,
    density, expansion."""
    v2.frame.menu(PARAM, v2.PARAM_MATERIALS)
    wid = v2.wait_dialog("^材料数据维护对话框$")
    click_control(wid, 136, 7, 56, 14)  # 添加材料
    v2.name_dialog("^材料标识名称输入对话框$", "Q235")
    for y, v in ((28, "0"), (44, "206000000"), (60, "0.3"), (76, "78.5"), (92, "7.85"), (108, "0.000012")):
        v2.field(wid, 150, y, 100, 12, v)
    click_control(wid, 136, 176, 56, 14)  # 确定
    v2.gone("^材料数据维护对话框$")


def edit_boxes(shot, box):
    """Screen places of the white edit boxes inside box (x0, y0, x1, y1), left to right, as
    (x, top, bottom) with x a point inside the box near its right end: runs of white pixels at
    least 20 wide along the box's rows, grouped by their right end (a box's text is at its left)."""
    x0, y0, x1, y1 = box
    found = {}
    for y in range(y0, y1):
        flags = [shot.at(x, y) == (255, 255, 255) for x in range(x0, x1)]
        for a, b in xroad.runs(flags, 1):
            if b - a >= 20:
                found.setdefault(x0 + b, []).append(y)
    out = []
    for x, ys in sorted(found.items()):
        if len(ys) >= 8 and not any(abs(x - o[0] - 8) < 4 for o in out):
            out.append((x - 8, min(ys), max(ys)))
    return out


def steel_sections():
    """The tube D219*8 (the new section's first shape, its diameter and thickness typed into the
    size boxes beside the shape's picture) and the user-defined I (the picture's last cell, then
    its sheet: the type's picture, TD and J, then the solid-web page)."""
    v2.frame.menu(PARAM, PARAM_STEEL_SECTIONS)
    wid = v2.wait_dialog("^钢截面库维护对话框$")
    click_control(wid, 136, 7, 60, 14)  # 添加钢截面
    v2.name_dialog("^钢截面标识名称输入对话框$", "D219")
    settle(0.5)
    gx, gy, gw, gh = xroad.geometry(wid)
    # The size boxes lie right of the shape's picture (136..186 dialog units across, from 40 down).
    left, top = xroad.dlu_center(wid, 186, 40, 0, 0)
    boxes = edit_boxes(xroad.Shot(), (left + 8, top - 4, gx + gw - 4, top + 40))
    v2.debug("steel-tube")
    if len(boxes) != 2:
        raise Fail("the tube shows %d size boxes, not 2" % len(boxes))
    for (x, a, b), value in zip(boxes, ("219", "8")):
        click(x, (a + b) // 2)
        key("ctrl+a")
        v2.type_text(value)
        key("Tab")
        settle(0.2)
    xroad.log_step(log, shots, "vek3-steel-tube")
    click_control(wid, 136, 7, 60, 14)  # 添加钢截面
    v2.name_dialog("^钢截面标识名称输入对话框$", "I300")
    settle(0.4)
    # The shapes' picture: its cells in rows of three, the last one (the user-defined section) the
    # lowest drawn in the list's visible part, its scroll bar left out: a click above the lowest
    # dark row of the drawing, in the middle of that row's dark pixels.
    (px0, py0), (px1, py1) = xroad.dlu_center(wid, 8, 26, 0, 0), xroad.dlu_center(wid, 128, 146, 0, 0)
    shot = xroad.Shot()
    last = None
    for y in range(py1 - 3, py0, -1):
        row = [x for x in range(px0 + 3, px1 - 24) if xroad.dark(shot.at(x, y), 100)]
        if row:
            last = ((min(row) + max(row)) // 2, y - 8)
            break
    if not last:
        raise Fail("no shapes' picture in the steel library")
    click(*last)
    settle(0.4)
    v2.debug("steel-custom-cell")
    click_control(wid, 226, 96, 96, 14)  # 输入自定义截面参数
    sheet = v2.wait_dialog(SHEET)
    settle(0.5)
    custom_sheet(sheet)
    xroad.log_step(log, shots, "vek3-steel-library")
    click_control(wid, 202, 228, 56, 14)  # 确定
    v2.gone("^钢截面库维护对话框$")


SHEET = "^\\[\\]内的数值为缺省值"


def custom_sheet(sheet):
    """The user-defined section's sheet: each page a dialog of its own under the sheet's caption,
    the pages' buttons along its top (18 units, the page's controls below them). On the common
    page the type picture's first cell (type 1, a rolled I), TD and J; then the solid-web page
    (its button the third) and its values, each row's edit at the column's right; OK."""
    click_control(sheet, 8 + 6, 104 + 6, 12, 12)  # the picture's first cell
    settle(0.3)
    v2.field(sheet, 262, 30, 60, 12, I_TD)
    v2.field(sheet, 262, 54, 60, 12, I_J)
    xroad.log_step(log, shots, "vek3-steel-sheet-common")
    click_control(sheet, 4 + 168, 2, 80, 14)  # 实腹式截面参数
    xroad.wait_window(SHEET, 10, v2.vek_pid, gone=False)
    settle(0.6)
    page = xroad.windows(SHEET, v2.vek_pid)[0]
    for i, value in sorted(I_VALUES.items()):
        col, row = divmod(i, 14)
        v2.field(page, 8 + 250 * col + 194, 18 + 8 + 16 * row, 48, 12, value)
    xroad.log_step(log, shots, "vek3-steel-sheet-solid-web")
    click_control(page, 500 - 112, 272 - 18, 50, 14)  # 确定
    v2.gone(SHEET)


def prop_panel(section):
    """The property panel of a generation: Q235, the steel sections, the given one."""
    panel = v2.wait_dialog("^材料与截面属性$")
    v2.choose(panel, (4, 4, 122, 12), 1)  # Q235
    click_control(panel, 46, 22, 36, 10)  # 钢截面
    settle(0.3)
    v2.choose(panel, (4, 36, 122, 12), section)


def first_storey():
    """Storey 1: its four corners typed, steel columns under a window, the X-braces of the end
    frames typed as lines in space on the 3-D platform, their ends released, then the beams."""
    frame = v2.frame
    v2.to_view()
    key("F9")  # windows
    settle(0.3)
    v2.show_storey(1)
    frame.menu(GEOM, v2.GEOM_NODES_SNAP)
    v2.choose(v2.toolbox(), v2.TB_GENERATION, 0)
    v2.to_view()
    for y in GRID_Y:
        for x in GRID_X:
            v2.type_point(x, y, False)
    v2.esc()
    key("F7")
    settle(0.5)
    # The X-braces on the 3-D platform (Ctrl+3): per end frame two diagonals, each one line of one
    # part typed by its two ends in space.
    v2.to_view()
    key("ctrl+3")
    settle(0.5)
    frame.menu(GEOM, v2.GEOM_BEAMS)
    v2.choose(v2.toolbox(), v2.TB_GENERATION, 2)  # 直线生成
    prop_panel(1)  # D219
    v2.to_view()
    for x in GRID_X:
        for (ya, yb) in ((0, 6), (6, 0)):
            command_line()
            type_point3(x, ya, LEVELS[0])
            type_point3(x, yb, LEVELS[1])
            v2.wait_dialog("梁柱单元数目")
            key("ctrl+a")
            v2.type_text("1")
            key("Return")
            v2.gone("梁柱单元数目")
            v2.to_view()
    v2.esc()
    key("F7")
    settle(0.5)
    step("vek3-braces")
    # Their end moments released on the 3-D platform: the release panel's 置完全铰接, then a
    # window over the whole drawing (the braces are the only beam-columns yet), applied by Enter.
    box = v2.plan_box()
    frame.menu(LOAD, LOAD_BEAM_RELEASE)
    panel = v2.wait_dialog("^梁柱单元刚端放松信息$")
    click_control(panel, 4, 130, 90, 14)  # 置完全铰接
    settle(0.3)
    window_right_to_left(box)
    key("Return")
    settle(0.5)
    v2.debug("released")
    v2.esc()
    key("ctrl+1")
    settle(0.5)
    # The columns of the I under a window over the storey's plan.
    v2.show_storey(1)
    box = v2.plan_box()
    frame.menu(GEOM, v2.GEOM_COLUMNS)
    v2.choose(v2.toolbox(), v2.TB_GENERATION, 1)  # 窗口生成
    prop_panel(2)  # I300
    v2.window_over(box)
    v2.esc()
    step("vek3-columns")
    # The floor beams of the I along the four sides, one part each.
    frame.menu(GEOM, v2.GEOM_BEAMS)
    v2.choose(v2.toolbox(), v2.TB_GENERATION, 2)  # 直线生成
    prop_panel(2)  # I300
    v2.to_view()
    command_line()
    for (a, b) in (((0, 0), (8, 0)), ((0, 6), (8, 6)), ((0, 0), (0, 6)), ((8, 0), (8, 6))):
        v2.type_point(*a, False)
        v2.type_point(*b, False)
        v2.wait_dialog("梁柱单元数目")
        key("ctrl+a")
        v2.type_text("1")
        key("Return")
        v2.gone("梁柱单元数目")
        v2.to_view()
    v2.esc()
    # Steel Q235 given to every member of the storey (a steel section alone brings no weight):
    # 梁柱材料 on the 3-D platform by a window over the whole drawing.
    to_3d()
    box = v2.plan_box()
    frame.menu(PROP, PROP_FRAME_MATERIAL)
    panel = v2.wait_dialog("^材料参数$")
    v2.choose(panel, (4, 4, 112, 12), 1)  # Q235
    window_right_to_left(box)
    key("Return")
    settle(0.5)
    v2.esc()
    v2.to_view()
    key("ctrl+1")
    settle(0.5)
    step("vek3-storey-1")


def value_dialog(pattern, values):
    """A value dialog (one row of label and edit per value, the edits along its right side):
    each edit clicked, emptied and typed, then Enter."""
    wid = v2.wait_dialog(pattern)
    gx, gy, gw, gh = xroad.geometry(wid)
    shot = xroad.Shot()
    boxes = edit_boxes(shot, (gx + gw // 3, gy + 4, gx + gw - 4, gy + gh - 30))
    # The edits share their left edge: their rows are the runs of white down that column.
    x = boxes[0][0] if boxes else None
    if x is None:
        raise Fail("no edits in the dialog " + pattern)
    flags = [shot.at(x, y) == (255, 255, 255) for y in range(gy, gy + gh)]
    rows = [gy + (a + b) // 2 for a, b in xroad.runs(flags, 1) if b - a >= 8]
    if len(rows) < len(values):
        raise Fail("the dialog %s has %d edits, not %d" % (pattern, len(rows), len(values)))
    for y, v in zip(rows, values):
        click(x, y)
        key("ctrl+a")
        v2.type_text(v)
        settle(0.1)
    key("Return")
    v2.gone(pattern)


def storey_copy():
    """Storey 1 copied onto storeys 2 and 3 (3.6 m, not 4.5): 编辑 → 整层拷贝, the targets by
    输入需要被选中的楼层范围 (from 2 to 3, step 1), then 确定."""
    v2.show_storey(1)
    v2.frame.menu(EDIT, EDIT_STOREY_COPY)
    wid = v2.wait_dialog("^请选择拷贝的目标楼层和拷贝的参数$")
    click_control(wid, 164, 60, 90, 24)  # 输入需要被选中的楼层范围
    value_dialog("^输入即将被选中的楼层号范围及跳跃数$", ("2", "3", "1"))
    settle(0.3)
    xroad.log_step(log, shots, "vek3-storey-copy")
    click_control(wid, 164, 160, 90, 14)  # 确定
    v2.gone("^请选择拷贝的目标楼层和拷贝的参数$")
    settle(0.5)
    v2.to_view()
    key("ctrl+3")
    settle(0.4)
    key("F7")
    settle(0.5)
    step("vek3-copied")
    key("ctrl+1")
    settle(0.4)


def supports_and_loads():
    """The bases fixed (as the second building's), then 40 kN down on each roof node in load
    case 1 (a window over the roof's plan)."""
    v2.show_storey(0)
    box = v2.plan_box()
    v2.frame.menu(NODE, v2.NODE_RESTRAINT)
    panel = v2.wait_dialog("^节点自由度控制$")
    click_control(panel, 4, 78, 32, 14)  # 全选
    v2.select_nodes_and_apply(box)
    v2.esc()
    v2.show_storey(len(HEIGHTS))
    box = v2.plan_box()
    v2.frame.menu(LOAD, v2.LOAD_NODE_FORCE)
    panel = v2.wait_dialog("^节点集中荷载参数$")
    click_control(panel, 8, 36, 64, 10)  # Z向力
    settle(0.2)
    v2.field(panel, 86, 132, 60, 12, "%g" % ROOF_LOAD)
    v2.select_nodes_and_apply(box)
    v2.esc()
    step("vek3-supports-loads")


def save_and_export():
    v2.frame.menu(FILE, v2.FILE_SAVE_AS)
    xroad.file_dialog("另存为|Save", os.path.join(job, NAME + ".PRJ"))
    v2.wait_path(os.path.join(job, NAME + ".PRJ"))
    v2.frame.menu(FILE, v2.FILE_EXPORT, 0)
    v2.wait_path(os.path.join(job, NAME))
    settle(0.5)
    step("vek3-data-file")


def read_data_file(path):
    """Vek's data file read back: the nodes' coordinates (JOINT) and the steel members' end nodes
    (SFRAME member lines: number, end I, end J, M=...)."""
    text = open(path, encoding="gbk", errors="replace").read().replace("\r", "")
    seg, xyz, members = None, {}, []
    for line in text.split("\n"):
        f = line.split()
        if not f or f[0] == "C":
            continue
        if re.fullmatch(r"[A-Z]+:?", f[0]) and len(f) == 1:
            seg = f[0].rstrip(":")
            continue
        if seg == "JOINT" and len(f) >= 4 and f[1].startswith("C="):
            xyz[int(f[0])] = (float(f[1][2:]), float(f[2]), float(f[3]))
        elif seg == "SFRAME" and len(f) > 3 and f[3].startswith("M=") and f[0].isdigit():
            members.append((int(f[0]), int(f[1]), int(f[2])))
    return xyz, members


def brace_ends(path):
    """Every brace (a steel member neither vertical nor level) lies within one storey, from that
    storey's floor or the one beneath to the node halfway up where the two diagonals of its frame
    cross, and four brace halves meet there: per storey and end frame two on the floor beneath
    and two on the storey's floor."""
    xyz, members = read_data_file(path)
    braces = []
    for k, i, j in members:
        a, b = xyz[i], xyz[j]
        if abs(a[2] - b[2]) > 1e-9 and (abs(a[0] - b[0]) > 1e-9 or abs(a[1] - b[1]) > 1e-9):
            braces.append((k, a, b))
    worst = 0.0
    for s in range(1, len(LEVELS)):
        lo, hi = LEVELS[s - 1], LEVELS[s]
        for x in GRID_X:
            mine = [(k, a, b) for k, a, b in braces
                    if abs(a[0] - x) < 1e-9 and abs(b[0] - x) < 1e-9 and lo - 1e-6 <= min(a[2], b[2]) < hi]
            floors = {"lo": 0, "hi": 0}
            for k, a, b in mine:
                for p in (a, b):
                    if abs(p[2] - lo) < 1e-6:
                        floors["lo"] += 1
                        worst = max(worst, abs(p[2] - lo))
                    elif abs(p[2] - hi) < 1e-6:
                        floors["hi"] += 1
                        worst = max(worst, abs(p[2] - hi))
                    elif (abs(p[2] - (lo + hi) / 2) > 1e-6 or abs(p[1] - sum(GRID_Y) / 2) > 1e-6):
                        raise Fail("brace %d ends at %s, neither on a floor of storey %d nor where its "
                                   "frame's diagonals cross" % (k, p, s))
            if len(mine) != 4 or floors != {"lo": 2, "hi": 2}:
                raise Fail("storey %d's end frame X = %g has %d brace halves, %s ends on its floors" %
                           (s, x, len(mine), floors))
    note("vek3 brace ends: %d brace halves, each from its storey's floor or the one beneath to its frame's "
         "crossing node halfway up (largest distance from the floor %.2g m)" % (len(braces), worst))
    if len(braces) != 4 * len(GRID_X) * (len(LEVELS) - 1):
        raise Fail("%d brace halves, not %d" % (len(braces), 4 * len(GRID_X) * (len(LEVELS) - 1)))


def check_data_file():
    """Vek's data file and the hand-written one run by kavelrun, each in a folder of its own: the
    same results (1e-9); the reactions carry the self weight (78.5 kN/m3 times the members' areas
    and lengths) and the roof loads; the braces end on their floors."""
    data = os.path.join(job, NAME)
    brace_ends(data)
    vek_run = os.path.join(job, "kavelrun")
    hand_run = os.path.join(job, "hand")
    for folder, source in ((vek_run, data), (hand_run, os.path.join(sample, NAME))):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["cp", source, folder], check=True)
        v2.run(folder, NAME)
    r = subprocess.run([os.path.join(bin_dir, "posta-road-check"), "same", os.path.join(vek_run, NAME),
                        os.path.join(hand_run, NAME)], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        note("vek3 " + line)
    if r.returncode != 0:
        raise Fail("Vek's data file and the hand-written one give different results")
    # By hand: the columns and beams of the I (area 0.00805 m2), per storey four columns of its
    # height, two beams of 8 m and two of 6 m; the braces of the tube D219*8 (pi/4 (0.219^2 -
    # 0.203^2) m2), per storey four diagonals of sqrt(6^2 + h^2); 78.5 kN/m3; and 40 kN on each of
    # the roof's four corners.
    tube = math.pi / 4 * (0.219 ** 2 - 0.203 ** 2)
    length_i = sum(4 * h + 2 * 8 + 2 * 6 for h in HEIGHTS)
    length_tube = sum(4 * math.hypot(6, h) for h in HEIGHTS)
    expected = -78.5 * (0.00805 * length_i + tube * length_tube) + ROOF_LOAD * 4
    load, reaction = v2.balance(vek_run, NAME)
    note("vek3 load case 1: loads along Z %.4f kN, reactions %.4f kN, by hand %.4f kN" % (load, reaction, expected))
    if abs(load - expected) > 1e-6 * abs(expected) or abs(load + reaction) > 1e-6 * abs(expected):
        raise Fail("the vertical reactions do not carry the loads")


def analyse_from_menu():
    """其它模块 → 计算与分析: the analysis options answered by 确定; the chain runs beside the
    window, the steel check with it. Waited for until the job's steel check file is written and
    the job's lock is gone."""
    v2.frame.menu(OTHER, OTHER_ANALYSIS)
    wid = v2.wait_dialog("^KAVEL分析选项对话框$")
    click_control(wid, 60, 96, 48, 14)  # 确定
    v2.gone("^KAVEL分析选项对话框$")
    end = time.time() + 120
    fgv = os.path.join(job, NAME + ".FGV")
    while time.time() < end:
        if os.path.exists(fgv) and os.path.exists(os.path.join(job, NAME + ".SYS")):
            break
        time.sleep(0.5)
    settle(3)
    if not os.path.exists(fgv):
        xroad.log_step(log, shots, "vek3-analysis-failed")
        raise Fail("the analysis from the menu left no steel check file " + fgv)
    step("vek3-analysed")


def fgv_ratios(path):
    """The steel check's file read here: its records (a length word, the bytes, the length word
    again); the counts, then per member a head (member, sections, their positions) and per
    combination one record of 18 values and a code for each section. Per member the largest
    strength ratio (the second value) over its sections and combinations."""
    data = open(path, "rb").read()
    recs, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        recs.append(data[at + 4:at + 4 + n])
        if struct.unpack_from("<i", data, at + 4 + n)[0] != n:
            raise Fail("the steel check file's records are not framed")
        at += 8 + n
    members, combinations = struct.unpack_from("<ii", recs[0])
    ratios, member = {}, None
    for r in recs[1:]:
        if len(r) == 148:
            v = struct.unpack_from("<18d", r)
            if not all(math.isfinite(x) for x in v):
                raise Fail("member %d's steel check holds a value that is not finite" % member)
            ratios[member] = max(ratios[member], abs(v[1]))
        else:
            member, sections = struct.unpack_from("<ii", r)
            if len(r) != 8 + 8 * sections:
                raise Fail("a member head of the steel check file has the wrong length")
            ratios[member] = 0.0
    return members, combinations, ratios


def dxf_texts(path):
    """The TEXT entities' strings of a DXF file (group code 1 after a 0 TEXT)."""
    lines = open(path, encoding="gbk", errors="replace").read().replace("\r", "").split("\n")
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    out, inside = [], False
    for code, value in pairs:
        if code == "0":
            inside = value.strip() in ("TEXT", "MTEXT")
        elif inside and code == "1":
            out.append(value.strip())
    return out


def posta_steel_check():
    """Posta from Vek's menu; in it the steel check run from 结果分析 → 启动钢结构校核程序GARV, its
    strength ratios shown on the members, the view written out as a DXF file; the ratios Posta
    draws must be those of the steel check's file."""
    before = {p for p in os.listdir("/proc") if p.isdigit()}
    v2.frame.menu(OTHER, OTHER_POSTA)
    pid = None
    end = time.time() + 30
    posta = os.path.join(bin_dir, "posta")
    while not pid and time.time() < end:
        for p in os.listdir("/proc"):
            if p.isdigit() and p not in before:
                try:
                    if os.readlink("/proc/%s/exe" % p) == posta:
                        pid = p
                except OSError:
                    pass
        time.sleep(0.2)
    if not pid:
        raise Fail("no Posta after 其它模块 → 后处理POSTA")
    wid = xroad.wait_window("^(.* - )?Posta$", 60, pid)
    pf = xroad.Frame(wid, pid)
    settle(2)
    fgv = os.path.join(job, NAME + ".FGV")
    stamp = os.stat(fgv).st_mtime_ns
    pf.menu(P_ANALYSIS, P_GARV)
    end = time.time() + 60
    while os.stat(fgv).st_mtime_ns == stamp and time.time() < end:
        time.sleep(0.3)
    if os.stat(fgv).st_mtime_ns == stamp:
        raise Fail("the steel check started from Posta's menu did not write " + fgv)
    settle(2)
    members, combinations, ratios = fgv_ratios(fgv)
    note("vek3 steel check: %d members, %d combinations; strength ratios %.3f to %.3f" %
         (members, combinations, min(ratios.values()), max(ratios.values())))
    if len(ratios) != members or members == 0:
        raise Fail("the steel check file does not hold every steel member")
    pf.menu(P_FORCES, P_STEEL_VALUES)
    dlg = xroad.wait_window("^钢梁柱单元的校核结果显示选项对话框$", 10, pid)
    settle(0.4)
    click_control(dlg, 8, 8, 200, 10)  # 强度正应力
    click_control(dlg, 8, 122, 314, 10)  # 与允许限值的比值
    settle(0.2)
    click_control(dlg, 210, 170, 50, 14)  # 确定
    xroad.wait_window("^钢梁柱单元的校核结果显示选项对话框$", 10, pid, gone=True)
    settle(1.5)
    xroad.log_step(log, shots, "vek3-posta-steel-ratios")
    dxf = os.path.join(job, "ratios.dxf")
    pf.menu(P_FILE, P_DXF)
    xroad.file_dialog("DXF|保存|另存|Save", dxf)
    end = time.time() + 20
    while not os.path.exists(dxf) and time.time() < end:
        x0, y0, x1, y1 = pf.box()
        xroad.xdo("mousemove", (x0 + x1) // 2, (y0 + y1) // 2)
        time.sleep(0.3)
    settle(1)
    if not os.path.exists(dxf):
        raise Fail("Posta wrote no DXF file of its view")
    shown = sorted(t for t in dxf_texts(dxf) if re.fullmatch(r"-?\d+\.\d{3}", t))
    want = sorted("%.3f" % r for r in ratios.values())
    note("vek3 Posta draws %d ratios (%s ... %s); the steel check's file gives %d" %
         (len(shown), shown[0] if shown else "-", shown[-1] if shown else "-", len(want)))
    if shown != want:
        raise Fail("the ratios Posta draws are not the steel check's: %s against %s" % (shown, want))
    pf.menu(P_FILE, -1)
    end = time.time() + 20
    while os.path.exists("/proc/" + pid) and time.time() < end:
        time.sleep(0.2)
    if os.path.exists("/proc/" + pid):
        raise Fail("Posta did not end after 文件 → 退出")


def quit_vek():
    before = v2.vek_windows()
    v2.frame.menu(FILE, -1)
    end = time.time() + 20
    asked = False
    while vek.poll() is None and time.time() < end:
        new = [w for w in v2.vek_windows() - before if xroad.geometry(w)]
        if new and not asked:
            settle(0.5)
            x, y, w, h = xroad.geometry(max(new, key=lambda w: xroad.geometry(w)[3]))
            click(x + w // 2, y + 16)
            settle(0.2)
            key("Return")
            asked = True
        time.sleep(0.2)
    if vek.poll() is None:
        raise Fail("Vek did not end after 文件 → 退出")
    note("vek3 ended by 文件 → 退出")


STEPS = [("storeys", storeys), ("material", material), ("steel", steel_sections), ("storey1", first_storey),
         ("copy", storey_copy), ("supports", supports_and_loads), ("save", save_and_export), ("check", check_data_file),
         ("analyse", analyse_from_menu), ("posta", posta_steel_check)]


def main():
    global vek
    p = subprocess.Popen([os.path.join(bin_dir, "vek")], cwd=job, env=dict(os.environ),
                         stdout=open(log + ".out", "w"), stderr=subprocess.STDOUT)
    vek = p
    v2.vek_pid, v2.vek_proc = str(p.pid), p
    v2.GRID_X, v2.GRID_Y = GRID_X, GRID_Y
    wid = xroad.wait_window(v2.TITLE, 60, v2.vek_pid)
    v2.frame = xroad.Frame(wid, v2.vek_pid)
    settle(1.5)
    step("vek3-started")
    try:
        stop = os.environ.get("ROAD_STOP", "")
        for name, fn in STEPS:
            t0 = time.time()
            try:
                fn()
            except Fail:
                v2.debug("failed-" + name)
                raise
            print("%s %.1f s" % (name, time.time() - t0), flush=True)
            if name == stop:
                note("road vek3 stopped after " + name)
                return
        quit_vek()
        note("road vek3-done")
    finally:
        if p.poll() is None and not os.environ.get("ROAD_KEEP"):
            p.kill()


if __name__ == "__main__":
    faulthandler.dump_traceback_later(540)
    try:
        main()
    except Fail as e:
        v2.debug("failed")
        note("road: " + str(e))
        sys.exit(1)
