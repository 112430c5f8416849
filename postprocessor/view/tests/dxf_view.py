#!/usr/bin/env python3
# Independent reader of a DXF drawing of Posta's view: the declared layers with their colours,
# the extents, the entity counts per type and layer, and every LINE, CIRCLE and TEXT, one fact a
# line, for the C++ test to compare with what the view drew.
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
print("layers", " ".join(l.dxf.name for l in doc.layers if l.dxf.name not in ("0", "Defpoints")))
for l in doc.layers:
    if l.dxf.name not in ("0", "Defpoints"):
        print("colour", l.dxf.name, l.dxf.color)
print("extmax %g %g" % tuple(doc.header["$EXTMAX"])[:2])
counts = {}
for e in doc.modelspace():
    key = (e.dxftype(), e.dxf.layer)
    counts[key] = counts.get(key, 0) + 1
for (t, l), n in sorted(counts.items()):
    print("count", t, l, n)
for e in doc.modelspace():
    t = e.dxftype()
    if t == "LINE":
        print("line %s %g %g %g %g" % (e.dxf.layer, e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]))
    elif t == "CIRCLE":
        print("circle %s %g %g %g" % (e.dxf.layer, e.dxf.center[0], e.dxf.center[1], e.dxf.radius))
    elif t == "TEXT":
        print("text %s %s %g %g %g %g %d" % (e.dxf.layer, e.dxf.text, e.dxf.insert[0], e.dxf.insert[1],
                                             e.dxf.get("rotation", 0.0), e.dxf.height, e.dxf.get("halign", 0)))
