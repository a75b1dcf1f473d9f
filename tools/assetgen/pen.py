"""A pen that draws a design made in its own small coordinate box onto a
canvas at any offset and scale, optionally mirrored. Figures are designed once
(in a 40 x 52 box for characters) and drawn at sprite size or preview size
from the same code; mirroring keeps the light coming from the top left."""

from gfx import ellipse_points, star_points


class Pen:
    def __init__(self, canvas, ox=0.0, oy=0.0, s=1.0, flip=False, box_w=40.0, ink_s=None):
        self.c = canvas
        self.ox, self.oy, self.s, self.flip, self.box_w = ox, oy, s, flip, box_w
        self.ink_s = ink_s if ink_s is not None else s

    def X(self, x):
        return self.ox + self.s * ((self.box_w - x) if self.flip else x)

    def Y(self, y):
        return self.oy + self.s * y

    def pts(self, pts):
        return [(self.X(x), self.Y(y)) for x, y in pts]

    def ell(self, cx, cy, rx, ry, rot=0.0):
        if self.flip:
            rot = -rot
        if rot:
            return self.c.poly(ellipse_points(self.X(cx), self.Y(cy), rx * self.s, ry * self.s, rot))
        return self.c.ellipse(self.X(cx), self.Y(cy), rx * self.s, ry * self.s)

    def circ(self, cx, cy, r):
        return self.ell(cx, cy, r, r)

    def rect(self, x0, y0, x1, y1, r=0.0):
        a, b = sorted((self.X(x0), self.X(x1)))
        return self.c.rect(a, self.Y(y0), b, self.Y(y1), r * self.s)

    def poly(self, pts):
        return self.c.poly(self.pts(pts))

    def line(self, pts, w):
        return self.c.line(self.pts(pts), w * self.s)

    def arc(self, cx, cy, rx, ry, a0, a1, w, rot=0.0):
        pts = ellipse_points(cx, cy, rx, ry, rot, 40, a0, a1)
        return self.line(pts, w)

    def star(self, cx, cy, ro, ri, n=5, rot=-90.0):
        return self.poly(star_points(cx, cy, ro, ri, n, rot))

    def paint(self, m, col, ow=0.8, k=None, **kw):
        self.c.paint(m, col, ow=ow * self.ink_s if ow else 0, k=(k * self.s if k else None), **kw)

    def fill(self, m, col, alpha=1.0):
        self.c.fill(m, col, alpha)
