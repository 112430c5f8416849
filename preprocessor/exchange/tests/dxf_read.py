#!/usr/bin/env python3
# Independent reader of a DXF file: prints the declared layers, then the entity counts per type
# and layer, then selected entity data, one fact a line, for the C++ test to compare.
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
print("layers", " ".join(sorted(l.dxf.name for l in doc.layers if l.dxf.name not in ("0", "Defpoints"))))
counts = {}
for e in doc.modelspace():
    key = (e.dxftype(), e.dxf.layer)
    counts[key] = counts.get(key, 0) + 1
for (t, l), n in sorted(counts.items()):
    print("count", t, l, n)
for e in doc.modelspace():
    if e.dxftype() == "TEXT":
        print("text %s %.6f %.6f %.6f %.6f" % (e.dxf.text, e.dxf.insert[0], e.dxf.insert[1], e.dxf.get("rotation", 0.0),
                                           e.dxf.height))
    elif e.dxftype() == "SOLID":
        print("solid", " ".join("%.1f,%.1f" % (p[0], p[1]) for p in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)))
    elif e.dxftype() == "LINE" and e.dxf.layer in ("FRAME", "BEAM"):
        print("line %.3f %.3f %.3f %.3f" % (e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]))
