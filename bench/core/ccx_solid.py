#!/usr/bin/env python3
"""Validation of the solid elements against an independent finite-element program (not part of CI).

A cantilever of solids (length 10 m, section 1 m x 1 m, E = 1000 kN/m2, nu = 0; clamped at x = 0 over its
whole end, a tip load of 1 kN along -Z shared equally by the tip nodes) is run through the analysis core
(kavelcore: SOL8R, SOL21 with 8 and 20 nodes) and through CalculiX (ccx, Debian package calculix-ccx: C3D8I
with incompatible modes, C3D8 and C3D20), on meshes of nx x 1 x nz bricks. The table lists the mean tip
deflection of each against beam theory with shear, P L^3 / (3 E I) + P L / (5/6 G A).

Usage: ccx_solid.py KAVELCORE [CCX]   (paths of the programs; ccx from PATH by default)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

L, B, H, E, P = 10.0, 1.0, 1.0, 1000.0, 1.0
BEAM = P * L ** 3 / (3 * E * B * H ** 3 / 12) + P * L / (5.0 / 6 * E / 2 * B * H)

# Natural coordinates of the 20 node positions of a brick (corners, then the edges 1-2 .. 4-1, 5-6 .. 8-5,
# 1-5 .. 4-8), the same order in both programs.
NAT = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1), (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1),
       (0, -1, -1), (1, 0, -1), (0, 1, -1), (-1, 0, -1), (0, -1, 1), (1, 0, 1), (0, 1, 1), (-1, 0, 1),
       (-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0)]


def mesh(nx, nz, quadratic):
    """Nodes {lattice point: number}, coordinates, element node lists."""
    ids, xyz, elems = {}, [], []
    for k in range(nz):
        for i in range(nx):
            nodes = []
            for p in NAT[:20 if quadratic else 8]:
                key = (2 * i + 1 + p[0], 1 + p[1], 2 * k + 1 + p[2])
                if key not in ids:
                    ids[key] = len(xyz) + 1
                    xyz.append((L * key[0] / (2 * nx), B * key[1] / 2, H * key[2] / (2 * nz)))
                nodes.append(ids[key])
            elems.append(nodes)
    root = [n for key, n in ids.items() if key[0] == 0]
    tip = [n for key, n in ids.items() if key[0] == 2 * nx]
    return xyz, elems, root, tip


def records(raw):
    out, p = [], 0
    while p < len(raw):
        size = struct.unpack_from("<i", raw, p)[0]
        out.append(raw[p + 4:p + 4 + size])
        p += 8 + size
    return out


def kavel_tip(core, nx, nz, quadratic, rotations):
    xyz, elems, root, tip = mesh(nx, nz, quadratic)
    nn = len(xyz)
    rot = "0 0 0" if rotations else "1 1 1"
    lines = ["SYSTEM", "N=%d L=1" % nn, "", "JOINT"]
    lines += ["%d C=%.12g %.12g %.12g" % ((n + 1,) + xyz[n]) for n in range(nn)]
    lines += ["", "RESTRAINT", "1 %d R=0 0 0 %s" % (nn, rot)] + ["%d R=1 1 1 %s" % (n, rot) for n in root]
    lines += ["", "LOADS"] + ["%d L=1 F=0 0 %.12g 0 0 0" % (n, -P / len(tip)) for n in tip]
    lines += ["", "SOL8R" if rotations else "SOL21", "1 1 0 0 E=21 3 I=3 3", "1 1", " U=0 E=%g A=0" % E,
              "1 L=" + " ".join(str(i) for i in range(1, 22))]
    for e, nodes in enumerate(elems, 1):
        lines.append("%d S=1 O=1 J=%d M=1 0 L=0 ACT=1" % (e, len(nodes)))
        tail = " &\nP=" + " ".join(map(str, nodes[8:])) if len(nodes) > 8 else ""
        lines.append("N=" + " ".join(map(str, nodes[:8])) + tail)
    d = tempfile.mkdtemp(prefix="kavel_ccx_")
    try:
        with open(os.path.join(d, "BEAM"), "w") as f:
            f.write("\n".join(lines) + "\n\n")
        subprocess.run([core, "BEAM"], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        ids = struct.unpack("<%di" % (7 * nn), records(open(os.path.join(d, "BEAM.ID"), "rb").read())[1])
        dis = open(os.path.join(d, "BEAM.DIS"), "rb").read()
        w = [struct.unpack_from("<d", dis, 8 * (ids[2 * nn + n - 1] - 1))[0] for n in tip]
        return -sum(w) / len(w)
    finally:
        shutil.rmtree(d)


def ccx_tip(ccx, nx, nz, etype):
    quadratic = etype == "C3D20"
    xyz, elems, root, tip = mesh(nx, nz, quadratic)
    inp = ["*NODE"] + ["%d,%.12g,%.12g,%.12g" % ((n + 1,) + xyz[n]) for n in range(len(xyz))]
    inp.append("*ELEMENT,TYPE=%s,ELSET=EALL" % etype)
    for e, nodes in enumerate(elems, 1):
        items = [str(e)] + [str(n) for n in nodes]
        inp.append(",".join(items[:16]) + ("," if len(items) > 16 else ""))
        if len(items) > 16:
            inp.append(",".join(items[16:]))
    inp += ["*NSET,NSET=NTIP"] + [str(n) for n in tip]
    inp += ["*BOUNDARY"] + ["%d,1,3,0" % n for n in root]
    inp += ["*MATERIAL,NAME=M", "*ELASTIC", "%g,0" % E, "*SOLID SECTION,ELSET=EALL,MATERIAL=M", "*STEP", "*STATIC",
            "*CLOAD"] + ["%d,3,%.12g" % (n, -P / len(tip)) for n in tip] + ["*NODE PRINT,NSET=NTIP", "U", "*END STEP"]
    d = tempfile.mkdtemp(prefix="ccx_solid_")
    try:
        with open(os.path.join(d, "b.inp"), "w") as f:
            f.write("\n".join(inp) + "\n")
        subprocess.run([ccx, "b"], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        w = {}
        for line in open(os.path.join(d, "b.dat")):
            parts = line.split()
            if len(parts) == 4 and parts[0].isdigit() and int(parts[0]) in tip:
                w[int(parts[0])] = float(parts[3])
        return -sum(w.values()) / len(w) if w else float("nan")
    finally:
        shutil.rmtree(d)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    core = os.path.abspath(sys.argv[1])
    ccx = sys.argv[2] if len(sys.argv) > 2 else (shutil.which("ccx") or "ccx")
    print("beam theory with shear: tip deflection %.6e m" % BEAM)
    print("%-8s %-28s %14s %10s" % ("mesh", "element", "w tip [m]", "w / beam"))
    for nx, nz in ((10, 1), (10, 2), (20, 4)):
        rows = [("kavelcore SOL8R", kavel_tip(core, nx, nz, False, True)),
                ("kavelcore SOL21 8 nodes", kavel_tip(core, nx, nz, False, False)),
                ("kavelcore SOL21 20 nodes", kavel_tip(core, nx, nz, True, False)),
                ("ccx C3D8I", ccx_tip(ccx, nx, nz, "C3D8I")),
                ("ccx C3D8", ccx_tip(ccx, nx, nz, "C3D8")),
                ("ccx C3D20", ccx_tip(ccx, nx, nz, "C3D20"))]
        for name, w in rows:
            print("%-8s %-28s %14.6e %10.4f" % ("%dx1x%d" % (nx, nz), name, w, w / BEAM))
    return 0


if __name__ == "__main__":
    sys.exit(main())
