// copycommands: the helical and mirror copies and the helical move of the selection, their
// picked points turned into the point maps of the model-wide editing (modeledit.h).
#pragma once

// Command "螺旋式拷贝": the axis from the first picked point to the second (one point: along the
// work plane's normal); dR dA dZ and the count asked; copy j turned j dA degrees about the axis,
// moved j dR away from it and j dZ along it.
void OnHelicalCopy(const double (*points)[3], int count);
// Command "螺旋式移动": the axis as for the copy; dR dA dZ asked; the selection moved once.
void OnHelicalMove(const double (*points)[3], int count);
// Command "镜面反射拷贝": three points in the 3-D view, two elsewhere (the third made from the
// first: 10 up in plan, along the elevation's normal in elevation); one copy reflected in the
// plane through them ("给定的点在一条线上, 无法形成一个平面!" when there is none).
void OnMirrorCopy(const double (*points)[3], int count);
