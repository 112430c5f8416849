#!/usr/bin/env python3
"""Whole runs of three model families, ours program by program beside an independent program (not part of CI).

Families, each at two sizes:
  bar    a cantilever of 8-node solids nx x ny x nz (SOL8R; 0.1 m bricks, clamped at x = 0, a tip load along -Z
         shared by the tip nodes): kavelcore, hexaforce; peer C3D8I (incompatible modes), static, with U and S out.
  plate  a square shell plate of n x n quadrilaterals (0.5 m, 0.2 m thick, edges held in Z, 10 kN/m2):
         kavelcore, plateforce; peer S4, static, with U and S out.
  modes  the same plate, 20 modes by block Lanczos: kavelcore, krylmodes, plateforce; peer S4, *FREQUENCY 20.
Each family runs on one thread and on every thread (KAVEL_THREADS for ours; the peer's OMP_NUM_THREADS and
CCX_NPROC_* alike), the peer right after ours on the same cores, so that every ratio is one run's.

Printed per program: wall seconds, peak resident memory (the process's own high-water mark) and bytes written
(the write calls' bytes); for kavelcore also its phases, from the time its screen lines appear:
  before    reading, assembly, symbolic preparation, the stiffness summed and its file, the element files
            written with it (up to the line that starts the factorization)
  factor    the factorization and the solve (up to the equilibrium check)
  after     the checks, the print file and the job files of the modules
and the ratio of the time before the factorization to the factorization itself.

Usage: whole_runs.py BIN_DIR [--families bar,plate,modes] [--sizes small,large] [--threads 1,N] [--keep DIR]
  BIN_DIR holds kavelcore, krylmodes, hexaforce and plateforce (build/bin); the peer is ccx from PATH when present.
  Sizes: bar 100x10x10 and 160x16x16 (277,440 equations); plate 160x160 and 320x320; modes 160x160 and 224x224.
  PIN="taskset -c 2-7" runs every program on those cores.
"""
import argparse
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

SIZES = {
    "bar": {"small": (100, 10, 10), "large": (160, 16, 16)},
    "plate": {"small": (160,), "large": (320,)},
    "modes": {"small": (160,), "large": (224,)},
}


# ---- models -------------------------------------------------------------------------------------------------


def bar_model(nx, ny, nz):
    """Nodes (coordinates), bricks (8 nodes, the corner order of both programs), root and tip nodes."""
    h = 0.1

    def node(i, j, k):
        return (k * (ny + 1) + j) * (nx + 1) + i + 1

    xyz = [(h * i, h * j, h * k) for k in range(nz + 1) for j in range(ny + 1) for i in range(nx + 1)]
    bricks = []
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                bricks.append((node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                               node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                               node(i, j + 1, k + 1)))
    root = [node(0, j, k) for k in range(nz + 1) for j in range(ny + 1)]
    tip = [node(nx, j, k) for k in range(nz + 1) for j in range(ny + 1)]
    return xyz, bricks, root, tip


E_BAR, E_PLATE, NU, LOAD = 3.0e7, 3.0e7, 0.2, 100.0


def kavel_bar(nx, ny, nz):
    xyz, bricks, root, tip = bar_model(nx, ny, nz)
    out = ["SYSTEM", "N=%d L=1" % len(xyz), "", "JOINT"]
    out += ["%d C=%.9g %.9g %.9g" % ((n + 1,) + c) for n, c in enumerate(xyz)]
    out += ["", "RESTRAINT", "1 %d R=0 0 0 0 0 0" % len(xyz)] + ["%d R=1 1 1 1 1 1" % n for n in root]
    out += ["", "LOADS"] + ["%d L=1 F=0 0 %.12g 0 0 0" % (n, -LOAD / len(tip)) for n in tip]
    out += ["", "SOL8R", "1 1 0 0 E=21 3 I=3 3", "1 1", " U=%g E=%g A=0" % (NU, E_BAR),
            "1 L=" + " ".join(str(i) for i in range(1, 22))]
    for e, nodes in enumerate(bricks, 1):
        out.append("%d S=1 O=1 J=8 M=1 0 L=0 ACT=1" % e)
        out.append("N=" + " ".join(map(str, nodes)))
    return "\n".join(out) + "\n\n"


def ccx_bar(nx, ny, nz):
    xyz, bricks, root, tip = bar_model(nx, ny, nz)
    out = ["*NODE"] + ["%d,%.9g,%.9g,%.9g" % ((n + 1,) + c) for n, c in enumerate(xyz)]
    out.append("*ELEMENT,TYPE=C3D8I,ELSET=EALL")
    out += ["%d,%s" % (e, ",".join(map(str, nodes))) for e, nodes in enumerate(bricks, 1)]
    out += ["*BOUNDARY"] + ["%d,1,3,0" % n for n in root]
    out += ["*MATERIAL,NAME=M", "*ELASTIC", "%g,%g" % (E_BAR, NU), "*SOLID SECTION,ELSET=EALL,MATERIAL=M",
            "*STEP", "*STATIC", "*CLOAD"] + ["%d,3,%.12g" % (n, -LOAD / len(tip)) for n in tip]
    out += ["*NODE FILE", "U", "*EL FILE", "S", "*END STEP"]
    return "\n".join(out) + "\n"


def plate_nodes(n):
    return [(0.5 * i, 0.5 * j) for j in range(n + 1) for i in range(n + 1)]


def kavel_plate(n, modes):
    n1 = n + 1
    out = ["SYSTEM:", "N=%d L=1 U=1 0 UNIT=0" % (n1 * n1), "", "JOINT"]
    out += ["%d C=%.6f %.6f 0" % (k + 1, x, y) for k, (x, y) in enumerate(plate_nodes(n))]
    out += ["", "RESTRAINT", "1 R=1 1 1 0 0 0", "2 R=0 1 1 0 0 0"]
    for j in range(n1):
        for i in range(n1):
            if (i in (0, n) or j in (0, n)) and j * n1 + i + 1 > 2:
                out.append("%d R=0 0 1 0 0 0" % (j * n1 + i + 1))
    out += ["", "SHELL", "M=1 L=1 S=2 O=2 I=0", "1 U=%g E=%g A=1E-5 W=25 M=2.5" % (NU, E_PLATE),
            "1 1 2 3 4 P=-10 -10 -10 -10"]
    e = 0
    for j in range(n):
        for i in range(n):
            c1 = j * n1 + i + 1
            e += 1
            out.append("%d M=1 Q=%d %d %d %d E=0 H=0.2 0.2 O=1 L=1 ACT=1" % (e, c1, c1 + 1, c1 + n1, c1 + n1 + 1))
    if modes:
        out += ["", "LANCZOS", "P=20"]
    return "\n".join(out) + "\n\n"


def ccx_plate(n, modes):
    n1 = n + 1
    out = ["*NODE"] + ["%d,%.6f,%.6f,0" % (k + 1, x, y) for k, (x, y) in enumerate(plate_nodes(n))]
    out.append("*ELEMENT,TYPE=S4,ELSET=EALL")
    e = 0
    for j in range(n):
        for i in range(n):
            c1 = j * n1 + i + 1
            e += 1
            out.append("%d,%d,%d,%d,%d" % (e, c1, c1 + 1, c1 + n1 + 1, c1 + n1))
    out += ["*BOUNDARY", "1,1,3,0", "2,2,3,0"]
    for j in range(n1):
        for i in range(n1):
            if (i in (0, n) or j in (0, n)) and j * n1 + i + 1 > 2:
                out.append("%d,3,3,0" % (j * n1 + i + 1))
    out += ["*MATERIAL,NAME=M", "*ELASTIC", "%g,%g" % (E_PLATE, NU), "*DENSITY", "2.5",
            "*SHELL SECTION,ELSET=EALL,MATERIAL=M", "0.2", "*STEP"]
    out += ["*FREQUENCY", "20"] if modes else ["*STATIC", "*DLOAD", "EALL,P,10"]
    out += ["*NODE FILE", "U", "*EL FILE", "S", "*END STEP"]
    return "\n".join(out) + "\n"


# ---- runs ---------------------------------------------------------------------------------------------------


class Run:
    def __init__(self, wall, rss_mb, written_mb, lines, status):
        self.wall, self.rss_mb, self.written_mb, self.lines, self.status = wall, rss_mb, written_mb, lines, status

    def first(self, text):
        """Seconds from the start to the first screen line holding text (None when none does)."""
        for t, line in self.lines:
            if text in line:
                return t
        return None


def run(argv, cwd, env):
    """Runs a program on a terminal (its screen lines come as they are written) and returns its figures:
    wall seconds, peak resident MB, MB written, the screen lines with their times."""
    pin = os.environ.get("PIN", "").split()
    master, slave = pty.openpty()
    t0 = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        os.setsid()
        os.dup2(slave, 1)
        os.dup2(slave, 2)
        os.close(master)
        os.execvpe((pin + argv)[0], pin + argv, env)
    os.close(slave)
    lines, buf = [], b""
    while True:
        r, _, _ = select.select([master], [], [], 0.5)
        if r:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            if not data:
                break
            now = time.monotonic() - t0
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                lines.append((now, line.decode("utf-8", "replace")))
    # The process stays until its figures are read: its write count is gone once it is reaped.
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    wall = time.monotonic() - t0
    written = 0
    try:
        for line in open("/proc/%d/io" % pid):
            if line.startswith("wchar:"):
                written = int(line.split()[1])
    except OSError:
        pass
    _, status, usage = os.wait4(pid, 0)
    os.close(master)
    return Run(wall, usage.ru_maxrss / 1024.0, written / 1e6, lines, status)


def environment(threads, peer):
    env = dict(os.environ)
    for k in ("KAVEL_THREADS", "OMP_NUM_THREADS", "CCX_NPROC_EQUATION_SOLVER", "CCX_NPROC_STIFFNESS",
              "CCX_NPROC_RESULTS", "OPENBLAS_NUM_THREADS"):
        env.pop(k, None)
    if peer:
        for k in ("OMP_NUM_THREADS", "CCX_NPROC_EQUATION_SOLVER", "CCX_NPROC_STIFFNESS", "CCX_NPROC_RESULTS",
                  "OPENBLAS_NUM_THREADS"):
            env[k] = str(threads)
    else:
        env["KAVEL_THREADS"] = str(threads)
    return env


def row(label, r):
    return "  %-12s %9.2f s %9.0f MB %10.1f MB written%s" % (label, r.wall, r.rss_mb, r.written_mb,
                                                             "" if r.status == 0 else "  (status %d)" % r.status)


def run_family(family, size, threads, bindir, ccx, keep):
    dims = SIZES[family][size]
    folder = tempfile.mkdtemp(prefix="kavel_whole_", dir=keep)
    try:
        job = "JOB"
        if family == "bar":
            text, peer_text, programs = kavel_bar(*dims), ccx_bar(*dims), ["hexaforce"]
        else:
            modes = family == "modes"
            text, peer_text = kavel_plate(dims[0], modes), ccx_plate(dims[0], modes)
            programs = (["krylmodes"] if modes else []) + ["plateforce"]
        with open(os.path.join(folder, job), "w") as f:
            f.write(text)
        env = environment(threads, False)
        ours = [("kavelcore", run([os.path.join(bindir, "kavelcore"), job], folder, env))]
        for p in programs:
            ours.append((p, run([os.path.join(bindir, p), job], folder, env)))
        core = ours[0][1]
        name = "%s %s" % (family, "x".join(map(str, dims)))
        print("== %s, %d thread%s, load average %s" % (name, threads, "" if threads == 1 else "s",
                                                     " ".join(open("/proc/loadavg").read().split()[:3])))
        t_fact = core.first("F A C T O R I N G")
        t_check = core.first("E Q U I L I B R I U M")
        for label, r in ours:
            print(row(label, r))
        if t_fact is not None and t_check is not None:
            print("  kavelcore phases: before %.2f s, factor and solve %.2f s, after %.2f s; before / factor %.2f"
                  % (t_fact, t_check - t_fact, core.wall - t_check, t_fact / max(t_check - t_fact, 1e-9)))
        total = sum(r.wall for _, r in ours)
        peak = max(r.rss_mb for _, r in ours)
        written = sum(r.written_mb for _, r in ours)
        print("  %-12s %9.2f s %9.0f MB %10.1f MB written" % ("ours, whole", total, peak, written))
        if ccx:
            peer_dir = os.path.join(folder, "peer")
            os.mkdir(peer_dir)
            with open(os.path.join(peer_dir, "p.inp"), "w") as f:
                f.write(peer_text)
            p = run([ccx, "p"], peer_dir, environment(threads, True))
            print(row("peer", p))
            print("  peer / ours: time %.2f, memory %.2f, written %.4f" % (p.wall / total, p.rss_mb / peak,
                                                                         p.written_mb / max(written, 1e-9)))
        sys.stdout.flush()
    finally:
        if keep is None:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bindir")
    ap.add_argument("--families", default="bar,plate,modes")
    ap.add_argument("--sizes", default="small,large")
    ap.add_argument("--threads", default="1,%d" % len(os.sched_getaffinity(0)))
    ap.add_argument("--keep", default=None, help="folder for the job folders, kept after the run")
    ap.add_argument("--no-peer", action="store_true")
    a = ap.parse_args()
    ccx = None if a.no_peer else shutil.which("ccx")
    bindir = os.path.abspath(a.bindir)
    if not ccx and not a.no_peer:
        print("(ccx not found: our figures only)")
    for family in a.families.split(","):
        for size in a.sizes.split(","):
            for t in a.threads.split(","):
                run_family(family, size, int(t), bindir, ccx, a.keep)
    return 0


if __name__ == "__main__":
    sys.exit(main())
