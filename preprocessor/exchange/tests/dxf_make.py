#!/usr/bin/env python3
# Writes the drawing that the import test reads: two storeys (3 and 6) over the base 0.
import sys
import ezdxf

doc = ezdxf.new("R12")
msp = doc.modelspace()
for name in ("BEAM", "COLUMN", "WALL", "WALLHOLE", "SLAB"):
    doc.layers.new(name)
# Beams on an ordinary layer, one of them named by an attribute block.
msp.add_line((0, 0, 3), (6, 0, 3), dxfattribs={"layer": "BEAM"})
msp.add_line((0, 5, 3), (6, 5, 3), dxfattribs={"layer": "BEAM"})
# A sloping COLUMN line is a beam-column.
msp.add_line((0, 0, 0), (0, 0, 3), dxfattribs={"layer": "COLUMN"})
# A closed rectangle of four COLUMN sides at z = 3 is one column at (3.2, 2.25).
for a, b in (((3, 2), (3.4, 2)), ((3.4, 2), (3.4, 2.5)), ((3.4, 2.5), (3, 2.5)), ((3, 2.5), (3, 2))):
    msp.add_line((a[0], a[1], 3), (b[0], b[1], 3), dxfattribs={"layer": "COLUMN"})
# An open chain of three at z = 6 gives none.
for a, b in (((1, 1), (1.4, 1)), ((1.4, 1), (1.4, 1.5)), ((1.4, 1.5), (1, 1.5))):
    msp.add_line((a[0], a[1], 6), (b[0], b[1], 6), dxfattribs={"layer": "COLUMN"})
# A circle on COLUMN is a column.
msp.add_circle((6, 5, 6), 0.3, dxfattribs={"layer": "COLUMN"})
# A WALL line is a wall; a closed WALL polyline of three level segments is three walls.
msp.add_line((0, 0, 3), (0, 5, 3), dxfattribs={"layer": "WALL"})
msp.add_polyline3d([(10, 0, 6), (14, 0, 6), (14, 3, 6)], close=True, dxfattribs={"layer": "WALL"})
# A vertical face over the first storey is a wall; a level face is a shell; a hole is ignored.
msp.add_3dface([(6, 0, 3), (6, 0, 0), (6, 5, 0), (6, 5, 3)], dxfattribs={"layer": "WALL"})
msp.add_3dface([(0, 0, 6), (6, 0, 6), (6, 5, 6), (0, 5, 6)], dxfattribs={"layer": "SLAB"})
msp.add_3dface([(0, 0, 6), (6, 0, 6), (6, 5, 6), (6, 5, 6)], dxfattribs={"layer": "SLAB"})
msp.add_3dface([(1, 0, 1), (2, 0, 1), (2, 0, 2), (1, 0, 2)], dxfattribs={"layer": "WALLHOLE"})
# Attributes: grade, modulus and unit weight of the first beam.
blk = doc.blocks.new(name="PROPS1")
blk.add_line((0, 0, 3), (6, 0, 3), dxfattribs={"layer": "BEAM"})
blk.add_text("U:30;E:3e7;W:25")
doc.saveas(sys.argv[1])
