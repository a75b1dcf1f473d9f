"""Drawing core of the asset generator.

Everything is drawn on a supersampled, premultiplied RGBA float canvas held in
numpy and reduced with an exact box filter at the end, so every edge is
anti-aliased the same way whatever shape made it. Shapes are masks (0..1
float arrays at the supersampled size); `paint` gives a mask the house look:
flat fill, soft shadow on the side away from the light, a highlight on the
side towards it, and a thin ink line inside the edge. `sticker` then puts the
thicker outer ink line around a finished figure.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from palette import INK, mix, rgb

SS = 4  # supersampling factor of sprite canvases

FONT_BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
FONT_REGULAR = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
FONT_BLACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


# ---------------------------------------------------------------- mask maths

def shift(m, dx, dy):
    """Mask moved by (dx, dy) whole pixels, zeros shifted in."""
    dx, dy = int(round(dx)), int(round(dy))
    out = np.zeros_like(m)
    h, w = m.shape
    if abs(dx) >= w or abs(dy) >= h:
        return out
    ys = slice(max(dy, 0), h + min(dy, 0))
    yd = slice(max(-dy, 0), h + min(-dy, 0))
    xs = slice(max(dx, 0), w + min(dx, 0))
    xd = slice(max(-dx, 0), w + min(-dx, 0))
    out[ys, xs] = m[yd, xd]
    return out


def dilate(m, r):
    """Grow a mask by a disc of radius r pixels (the round ink line)."""
    r = int(round(r))
    if r <= 0:
        return m.copy()
    rows = [m]
    for d in range(1, r + 1):
        rows.append(np.maximum(rows[-1], np.maximum(shift(m, d, 0), shift(m, -d, 0))))
    out = m.copy()
    for dy in range(-r, r + 1):
        dx = int(math.floor(math.sqrt(max(r * r - dy * dy, 0)) + 0.5))
        out = np.maximum(out, shift(rows[min(dx, r)], 0, dy))
    return out


def erode(m, r):
    return 1.0 - dilate(1.0 - m, r)


def blur(m, r):
    """Approximate gaussian: three box blurs of radius r (pixels)."""
    r = int(round(r))
    if r <= 0:
        return m
    out = m.astype(np.float32)
    for _ in range(3):
        for axis in (0, 1):
            pad = [(0, 0), (0, 0)]
            pad[axis] = (r + 1, r)
            c = np.cumsum(np.pad(out, pad, mode="edge"), axis=axis, dtype=np.float64)
            if axis == 0:
                out = (c[2 * r + 1:, :] - c[:-2 * r - 1, :]) / (2 * r + 1)
            else:
                out = (c[:, 2 * r + 1:] - c[:, :-2 * r - 1]) / (2 * r + 1)
            out = out.astype(np.float32)
    return out


def ellipse_points(cx, cy, rx, ry, rot=0.0, n=72, a0=0.0, a1=360.0):
    pts = []
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def rotate_points(pts, cx, cy, deg):
    ca, sa = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ------------------------------------------------------------------- canvas

class Canvas:
    """A w x h picture drawn at ss times its size; coordinates are final pixels."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = int(w), int(h), int(ss)
        self.W, self.H = self.w * self.ss, self.h * self.ss
        self.px = np.zeros((self.H, self.W, 4), np.float32)  # premultiplied, 0..1

    # ---- mask builders -------------------------------------------------
    def _draw(self, fn):
        im = Image.new("L", (self.W, self.H), 0)
        fn(ImageDraw.Draw(im))
        return np.asarray(im, np.float32) / 255.0

    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def ellipse(self, cx, cy, rx, ry, rot=0.0):
        if rot:
            return self.poly(ellipse_points(cx, cy, rx, ry, rot))
        s = self.ss
        return self._draw(lambda d: d.ellipse(
            [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1], fill=255))

    def circle(self, cx, cy, r):
        return self.ellipse(cx, cy, r, r)

    circ = circle

    def sketch(self):
        """Many small shapes gathered into one mask (much cheaper on big canvases)."""
        return Sketch(self)

    def rect(self, x0, y0, x1, y1, r=0.0):
        s = self.ss
        if r > 0:
            return self._draw(lambda d: d.rounded_rectangle(
                [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=255))
        return self._draw(lambda d: d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255))

    def poly(self, pts):
        p = self._p(pts)
        return self._draw(lambda d: d.polygon(p, fill=255))

    def line(self, pts, width, round_caps=True):
        """A stroked polyline of the given width, with round joints."""
        p = self._p(pts)
        s = self.ss
        wpx = max(1, int(round(width * s)))

        def fn(d, p=p):
            d.line(p, fill=255, width=wpx)
            if round_caps:
                rr = wpx / 2.0
                for x, y in p:
                    d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return self._draw(fn)

    def arc(self, cx, cy, rx, ry, a0, a1, width, rot=0.0):
        return self.line(ellipse_points(cx, cy, rx, ry, rot, 48, a0, a1), width)

    def star(self, cx, cy, r_out, r_in, n=5, rot=-90.0):
        return self.poly(star_points(cx, cy, r_out, r_in, n, rot))

    def text_mask(self, text, cx, cy, size, font=FONT_BOLD, anchor="mm", spacing=0.0):
        f = ImageFont.truetype(font, int(round(size * self.ss)))
        s = self.ss
        if not spacing:
            return self._draw(lambda d: d.text((cx * s, cy * s), text, font=f, fill=255, anchor=anchor))
        # letter-spaced text: place glyphs one by one around the centre
        widths = [f.getlength(ch) for ch in text]
        total = sum(widths) + spacing * s * (len(text) - 1)
        x = cx * s - total / 2.0

        def fn(d, x=x):
            for ch, wd in zip(text, widths):
                d.text((x, cy * s), ch, font=f, fill=255, anchor="lm")
                x += wd + spacing * s
        return self._draw(fn)

    def full(self):
        return np.ones((self.H, self.W), np.float32)

    # ---- gradients (colour arrays broadcastable to H x W x 3) ------------
    def vgrad(self, c0, c1, y0=0.0, y1=None):
        y1 = self.h if y1 is None else y1
        ys = (np.arange(self.H, dtype=np.float32) + 0.5) / self.ss
        t = np.clip((ys - y0) / max(y1 - y0, 1e-6), 0, 1)[:, None, None]
        a, b = np.array(rgb(c0), np.float32) / 255, np.array(rgb(c1), np.float32) / 255
        return a * (1 - t) + b * t

    def hgrad(self, c0, c1, x0=0.0, x1=None):
        x1 = self.w if x1 is None else x1
        xs = (np.arange(self.W, dtype=np.float32) + 0.5) / self.ss
        t = np.clip((xs - x0) / max(x1 - x0, 1e-6), 0, 1)[None, :, None]
        a, b = np.array(rgb(c0), np.float32) / 255, np.array(rgb(c1), np.float32) / 255
        return a * (1 - t) + b * t

    def rgrad(self, c0, c1, cx, cy, r, ry=None):
        ry = r if ry is None else ry
        ys = (np.arange(self.H, dtype=np.float32) + 0.5) / self.ss
        xs = (np.arange(self.W, dtype=np.float32) + 0.5) / self.ss
        d = np.sqrt(((xs[None, :] - cx) / r) ** 2 + ((ys[:, None] - cy) / ry) ** 2)
        t = np.clip(d, 0, 1)[:, :, None]
        a, b = np.array(rgb(c0), np.float32) / 255, np.array(rgb(c1), np.float32) / 255
        return a * (1 - t) + b * t

    def radial(self, cx, cy, r, ry=None, power=1.0):
        """0..1 field, 1 at the centre falling to 0 at radius r."""
        ry = r if ry is None else ry
        ys = (np.arange(self.H, dtype=np.float32) + 0.5) / self.ss
        xs = (np.arange(self.W, dtype=np.float32) + 0.5) / self.ss
        d = np.sqrt(((xs[None, :] - cx) / r) ** 2 + ((ys[:, None] - cy) / ry) ** 2)
        return np.clip(1 - d, 0, 1) ** power

    def yfield(self):
        return ((np.arange(self.H, dtype=np.float32) + 0.5) / self.ss)[:, None] * np.ones((1, self.W), np.float32)

    def xfield(self):
        return np.ones((self.H, 1), np.float32) * ((np.arange(self.W, dtype=np.float32) + 0.5) / self.ss)[None, :]

    # ---- compositing ---------------------------------------------------
    @staticmethod
    def _bbox(m, margin=0, thresh=1e-3):
        rows = np.flatnonzero(m.max(axis=1) > thresh)
        if not len(rows):
            return None
        cols = np.flatnonzero(m.max(axis=0) > thresh)
        h, w = m.shape
        return (max(rows[0] - margin, 0), min(rows[-1] + 1 + margin, h),
                max(cols[0] - margin, 0), min(cols[-1] + 1 + margin, w))

    @staticmethod
    def _over(pxv, m, col, alpha):
        a = np.clip(m * alpha, 0, 1)[:, :, None]
        pxv[:, :, :3] = col * a + pxv[:, :, :3] * (1 - a)
        pxv[:, :, 3:] = a + pxv[:, :, 3:] * (1 - a)

    @staticmethod
    def _col(color):
        return color if isinstance(color, np.ndarray) else np.array(rgb(color), np.float32) / 255

    def _crop_col(self, col, y0, y1, x0, x1):
        if isinstance(col, np.ndarray) and col.ndim == 3:
            ys = slice(y0, y1) if col.shape[0] > 1 else slice(0, 1)
            xs = slice(x0, x1) if col.shape[1] > 1 else slice(0, 1)
            return col[ys, xs]
        return col

    def fill(self, m, color, alpha=1.0):
        """Source-over a colour (or colour array) through mask m."""
        box = self._bbox(m)
        if box is None:
            return
        y0, y1, x0, x1 = box
        col = self._crop_col(self._col(color), y0, y1, x0, x1)
        self._over(self.px[y0:y1, x0:x1], m[y0:y1, x0:x1], col, alpha)

    def fill_under(self, m, color, alpha=1.0):
        """Destination-over: paint only where the canvas is still see-through."""
        box = self._bbox(m)
        if box is None:
            return
        y0, y1, x0, x1 = box
        col = self._crop_col(self._col(color), y0, y1, x0, x1)
        pxv = self.px[y0:y1, x0:x1]
        a = np.clip(m[y0:y1, x0:x1] * alpha, 0, 1)[:, :, None]
        cur = pxv[:, :, 3:].copy()
        pxv[:, :, :3] = pxv[:, :, :3] + col * a * (1 - cur)
        pxv[:, :, 3:] = cur + a * (1 - cur)

    def erase(self, m):
        self.px *= (1 - np.clip(m, 0, 1))[:, :, None]

    def alpha(self):
        return self.px[:, :, 3].copy()

    def paint(self, m, color, ink=INK, ow=0.8, shade=0.32, light=0.35, k=None, soft=0.6,
              direction=(1, 1), alpha=1.0, gloss=0.0):
        """Fill a mask in the house cartoon style.

        shade/light: strength of the far-side shadow and near-side highlight;
        k: width of those bands in final pixels (default from the shape size);
        ow: inner ink line width in final pixels (0 for none); gloss: a small
        bright spot near the lit edge.
        """
        tight = self._bbox(m, 0, 0.5)
        if tight is None:
            return
        ty0, ty1, tx0, tx1 = tight
        if k is None:
            ext = min(ty1 - ty0, tx1 - tx0) / self.ss
            k = max(0.8, ext * 0.22)
        kk = k * self.ss
        margin = int(math.ceil(kk * 1.5 + ow * self.ss + 4))
        y0, y1, x0, x1 = self._bbox(m, margin)
        mc = m[y0:y1, x0:x1]
        pxv = self.px[y0:y1, x0:x1]
        base = np.array(rgb(color), np.float32) / 255
        dx, dy = direction
        n = math.hypot(dx, dy) or 1.0
        dx, dy = dx / n, dy / n
        layer = np.broadcast_to(base, mc.shape + (3,)).copy()
        if shade:
            sh = mc * (1 - shift(mc, -dx * kk, -dy * kk))
            sh = np.clip(blur(sh, kk * soft * 0.5), 0, 1) * mc
            dark = np.array(rgb(mix(color, "#3a2a6a", 0.55)), np.float32) / 255
            layer = layer * (1 - sh[:, :, None] * shade) + dark * (sh[:, :, None] * shade)
        if light:
            hk = kk * 0.6
            hi = mc * (1 - shift(mc, dx * hk, dy * hk))
            hi = np.clip(blur(hi, hk * soft * 0.5), 0, 1) * mc
            bright = np.array(rgb(mix(color, "#fffbe8", 0.7)), np.float32) / 255
            layer = layer * (1 - hi[:, :, None] * light) + bright * (hi[:, :, None] * light)
        if gloss:
            bx0, bx1, by0, by1 = tx0 - x0, tx1 - x0, ty0 - y0, ty1 - y0
            gx = bx0 + (bx1 - bx0) * (0.5 - 0.22 * dx)
            gy = by0 + (by1 - by0) * (0.5 - 0.26 * dy)
            im = Image.new("L", (x1 - x0, y1 - y0), 0)
            ImageDraw.Draw(im).polygon(ellipse_points(gx, gy, (bx1 - bx0) * 0.13, (by1 - by0) * 0.08, -35), fill=255)
            g = blur(np.asarray(im, np.float32) / 255.0 * mc, self.ss * 0.3)
            layer = layer * (1 - g[:, :, None] * gloss) + np.float32(1.0) * g[:, :, None] * gloss
        self._over(pxv, mc, layer, alpha)
        if ow:
            ring = np.clip(mc - erode(mc, ow * self.ss), 0, 1)
            self._over(pxv, ring, self._col(ink), alpha)

    def sticker(self, ow=1.2, color=INK, alpha=1.0):
        """Outer ink line around everything drawn so far."""
        a = self.alpha()
        grown = dilate((a > 0.35).astype(np.float32), ow * self.ss)
        self.fill_under(grown, color, alpha)

    def drop_shadow(self, dx=1.5, dy=2.0, r=1.5, alpha=0.35, color="#1d1230"):
        a = self.alpha()
        sh = blur(shift(a, dx * self.ss, dy * self.ss), r * self.ss)
        self.fill_under(sh, color, alpha)

    def glow(self, r=3.0, color="#ffffff", alpha=0.6):
        a = self.alpha()
        g = blur(dilate((a > 0.3).astype(np.float32), r * self.ss * 0.5), r * self.ss * 0.6)
        self.fill_under(g, color, alpha)

    def paste(self, other, x=0.0, y=0.0, alpha=1.0):
        """Composite another canvas of the same ss at final-pixel offset (x, y)."""
        assert other.ss == self.ss
        ox, oy = int(round(x * self.ss)), int(round(y * self.ss))
        h, w = other.H, other.W
        x0, y0 = max(ox, 0), max(oy, 0)
        x1, y1 = min(ox + w, self.W), min(oy + h, self.H)
        if x1 <= x0 or y1 <= y0:
            return
        src = other.px[y0 - oy:y1 - oy, x0 - ox:x1 - ox] * alpha
        dst = self.px[y0:y1, x0:x1]
        self.px[y0:y1, x0:x1] = src + dst * (1 - src[:, :, 3:])

    def image(self):
        """The finished picture at its final size (box-filtered, straight alpha)."""
        s = self.ss
        small = self.px.reshape(self.h, s, self.w, s, 4).mean(axis=(1, 3))
        a = small[:, :, 3:]
        rgbv = np.where(a > 1e-6, small[:, :, :3] / np.maximum(a, 1e-6), 0)
        out = np.concatenate([np.clip(rgbv, 0, 1), np.clip(a, 0, 1)], axis=2)
        arr = (out * 255 + 0.5).astype(np.uint8)
        # fully transparent pixels carry no colour, which keeps PNGs small
        arr[arr[:, :, 3] == 0] = 0
        return Image.fromarray(arr, "RGBA")


class Sketch:
    def __init__(self, canvas):
        self.s = canvas.ss
        self.im = Image.new("L", (canvas.W, canvas.H), 0)
        self.d = ImageDraw.Draw(self.im)

    def circle(self, cx, cy, r):
        return self.ellipse(cx, cy, r, r)

    def ellipse(self, cx, cy, rx, ry):
        s = self.s
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1], fill=255)
        return self

    def poly(self, pts):
        self.d.polygon([(x * self.s, y * self.s) for x, y in pts], fill=255)
        return self

    def rect(self, x0, y0, x1, y1, r=0.0):
        s = self.s
        if r > 0:
            self.d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=255)
        else:
            self.d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255)
        return self

    def line(self, pts, width):
        s = self.s
        p = [(x * s, y * s) for x, y in pts]
        wpx = max(1, int(round(width * s)))
        self.d.line(p, fill=255, width=wpx)
        rr = wpx / 2.0
        for x, y in p:
            self.d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return self

    def arc(self, cx, cy, rx, ry, a0, a1, width):
        return self.line(ellipse_points(cx, cy, rx, ry, 0, 40, a0, a1), width)

    def mask(self):
        return np.asarray(self.im, np.float32) / 255.0


def from_image(img, ss=SS):
    """A canvas holding an existing picture (scaled up to the canvas grid)."""
    c = Canvas(img.width, img.height, ss)
    big = img.convert("RGBA").resize((c.W, c.H), Image.NEAREST if ss == 1 else Image.BILINEAR)
    arr = np.asarray(big, np.float32) / 255
    arr[:, :, :3] *= arr[:, :, 3:]
    c.px = arr.copy()
    return c


def transform(img, scale=1.0, rot=0.0, alpha=1.0, size=None, center=None):
    """Scale and rotate a finished picture about its centre onto a canvas of `size`."""
    size = size or img.size
    w, h = img.size
    im = img
    if scale != 1.0:
        im = im.resize((max(1, int(round(w * scale))), max(1, int(round(h * scale)))), Image.LANCZOS)
    if rot:
        im = im.rotate(rot, resample=Image.BICUBIC, expand=True)
    if alpha < 1.0:
        a = np.asarray(im, np.float32)
        a[:, :, 3] *= alpha
        im = Image.fromarray(a.astype(np.uint8), "RGBA")
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    cx, cy = center if center else (size[0] / 2, size[1] / 2)
    out.alpha_composite(im, (int(round(cx - im.width / 2)), int(round(cy - im.height / 2))))
    return out


def premul_paste(dst, src, xy):
    """alpha_composite that tolerates offsets outside the destination."""
    x, y = xy
    sx0, sy0 = max(0, -x), max(0, -y)
    dx0, dy0 = max(0, x), max(0, y)
    w = min(src.width - sx0, dst.width - dx0)
    h = min(src.height - sy0, dst.height - dy0)
    if w <= 0 or h <= 0:
        return
    dst.alpha_composite(src.crop((sx0, sy0, sx0 + w, sy0 + h)), (dx0, dy0))
