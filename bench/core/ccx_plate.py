#!/usr/bin/env python3
"""Validation of the shell element against an independent finite-element program (not part of CI).

The simply supported square plate under uniform pressure (a = 4 m, t = 0.2 m, E = 3e7 kN/m2, nu = 0.3,
q = 10 kN/m2; w and the rotation along each edge held, "hard" support) is run through the analysis core
(kavelcore) with both plate formulations and with triangles, and through CalculiX (ccx, Debian package
calculix-ccx) with its four-node shell S4, on 8 x 8 and 16 x 16 meshes. The table lists the centre
deflection of each against the thin-plate series value 0.00406 q a^4 / D.

Usage: ccx_plate.py KAVELCORE [CCX]   (paths of the programs; ccx from PATH by default)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

A, T, E, NU, Q = 4.0, 0.2, 3e7, 0.3, 10.0
D = E * T ** 3 / (12 * (1 - NU * NU))
W_THIN = 0.00406 * Q * A ** 4 / D


def node_no(n, i, j):
    return j * (n + 1) + i + 1


def kavel_deflection(core, n, formulation, triangles):
    lines = ["SYSTEM:", "N=%d L=1 U=1 0 UNIT=0" % ((n + 1) ** 2), "", "JOINT"]
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("%d C=%.12g %.12g 0" % (node_no(n, i, j), A * i / n, A * j / n))
    lines += ["", "RESTRAINT"]
    for j in range(n + 1):
        for i in range(n + 1):
            ex, ey = i in (0, n), j in (0, n)
            lines.append("%d R=1 1 %d %d %d 1" % (node_no(n, i, j), ex or ey, ex, ey))
    lines += ["", "SHELL", "M=1 L=1 F=%d" % formulation, "1 U=%g E=%g A=0" % (NU, E), "1 1 2 3 4 P=%g %g %g %g" % ((-Q,) * 4)]
    e = 0
    for j in range(n):
        for i in range(n):
            c1, c2, c3, c4 = node_no(n, i, j), node_no(n, i + 1, j), node_no(n, i + 1, j + 1), node_no(n, i, j + 1)
            if triangles:
                for tri in ((c1, c2, c3), (c1, c3, c4)):
                    e += 1
                    lines.append("%d M=1 Q=%d %d %d E=0 H=%g %g O=1 L=1 ACT=1" % ((e,) + tri + (T, T)))
            else:
                e += 1
                lines.append("%d M=1 Q=%d %d %d %d E=0 H=%g %g O=1 L=1 ACT=1" % (e, c1, c2, c4, c3, T, T))
    d = tempfile.mkdtemp(prefix="kavel_ccx_")
    try:
        with open(os.path.join(d, "PLATE"), "w") as f:
            f.write("\n".join(lines) + "\n\n")
        subprocess.run([core, "PLATE"], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        raw = open(os.path.join(d, "PLATE.ID"), "rb").read()
        recs, p = [], 0
        while p < len(raw):
            size = struct.unpack_from("<i", raw, p)[0]
            recs.append(raw[p + 4:p + 4 + size])
            p += 8 + size
        nn = (n + 1) ** 2
        ids = struct.unpack("<%di" % (7 * nn), recs[1])
        centre = node_no(n, n // 2, n // 2)
        eq = ids[2 * nn + centre - 1]
        dis = open(os.path.join(d, "PLATE.DIS"), "rb").read()
        return -struct.unpack_from("<d", dis, 8 * (eq - 1))[0]
    finally:
        shutil.rmtree(d)


def ccx_deflection(ccx, n, etype="S4"):
    inp = ["*NODE"]
    for j in range(n + 1):
        for i in range(n + 1):
            inp.append("%d,%.12g,%.12g,0" % (node_no(n, i, j), A * i / n, A * j / n))
    inp.append("*ELEMENT,TYPE=%s,ELSET=EALL" % etype)
    e = 0
    for j in range(n):
        for i in range(n):
            e += 1
            inp.append("%d,%d,%d,%d,%d" % (e, node_no(n, i, j), node_no(n, i + 1, j), node_no(n, i + 1, j + 1), node_no(n, i, j + 1)))
    centre = node_no(n, n // 2, n // 2)
    inp += ["*NSET,NSET=NCENTRE", str(centre), "*BOUNDARY"]
    for j in range(n + 1):
        for i in range(n + 1):
            k = node_no(n, i, j)
            ex, ey = i in (0, n), j in (0, n)
            if ex or ey:
                inp.append("%d,3,3,0" % k)
            if ex:
                inp.append("%d,4,4,0" % k)  # rotation about X: the slope along an edge x = const
            if ey:
                inp.append("%d,5,5,0" % k)
    inp += ["%d,1,2,0" % node_no(n, 0, 0), "%d,2,2,0" % node_no(n, n, 0)]
    inp += ["*MATERIAL,NAME=M", "*ELASTIC", "%g,%g" % (E, NU), "*SHELL SECTION,ELSET=EALL,MATERIAL=M", "%g" % T,
            "*STEP", "*STATIC", "*DLOAD", "EALL,P,%g" % Q, "*NODE PRINT,NSET=NCENTRE", "U", "*END STEP"]
    d = tempfile.mkdtemp(prefix="ccx_plate_")
    try:
        with open(os.path.join(d, "p.inp"), "w") as f:
            f.write("\n".join(inp) + "\n")
        subprocess.run([ccx, "p"], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        for line in open(os.path.join(d, "p.dat")):
            parts = line.split()
            if len(parts) == 4 and parts[0] == str(centre):
                return abs(float(parts[3]))
        return float("nan")
    finally:
        shutil.rmtree(d)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    core = os.path.abspath(sys.argv[1])
    ccx = sys.argv[2] if len(sys.argv) > 2 else (shutil.which("ccx") or "ccx")
    print("thin-plate centre deflection 0.00406 q a^4 / D = %.6e m" % W_THIN)
    print("%-8s %-34s %14s %10s" % ("mesh", "element", "w centre [m]", "w / thin"))
    for n in (8, 16):
        rows = [("kavelcore quadrilateral (F=0)", kavel_deflection(core, n, 0, False)),
                ("kavelcore hybrid (F=1)", kavel_deflection(core, n, 1, False)),
                ("kavelcore triangles (F=0)", kavel_deflection(core, n, 0, True)),
                ("ccx S4", ccx_deflection(ccx, n, "S4"))]
        for name, w in rows:
            print("%-8s %-34s %14.6e %10.4f" % ("%dx%d" % (n, n), name, w, w / W_THIN))
    return 0


if __name__ == "__main__":
    sys.exit(main())
