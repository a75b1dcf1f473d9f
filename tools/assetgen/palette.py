"""The one palette every picture draws from, so the game reads as one hand."""


def rgb(c):
    if isinstance(c, str):
        c = c.lstrip("#")
        return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    return tuple(int(v) for v in c[:3])


def hexc(c):
    r, g, b = rgb(c)
    return "#%02x%02x%02x" % (r, g, b)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, "#fffdf2", t)


def darken(c, t):
    return mix(c, "#24163a", t)


# ink: the outline colour of every figure (a deep plum reads softer than black)
INK = "#2b1e3a"
WHITE = "#fffdf5"
SHADOW = "#1d1230"

# accents shared by UI, effects and icons
RED = "#e8413c"
ORANGE = "#f7931e"
YELLOW = "#ffd23f"
GREEN = "#5cc93b"
TEAL = "#2ec4b6"
BLUE = "#3a86ff"
NAVY = "#26365e"
PURPLE = "#8e5bd8"
PINK = "#ff7eb6"
GREY = "#9aa3b5"
STEEL = "#6c7a96"

GOLD = "#ffc933"
GOLD_DARK = "#c98a12"
SILVER = "#d9e0ea"
SILVER_DARK = "#8d99ab"
BRONZE = "#d98b4a"
BRONZE_DARK = "#94522a"

# interface colours the layouts should use for panels and buttons drawn as
# rounded rectangles, so drawn panels match the pictures
UI_STYLE = {
    "panel_fill": "#fff6e0",
    "panel_border": INK,
    "panel_border_width": 3,
    "panel_radius": 14,
    "panel_shadow": "#1d123066",
    "header_fill": "#ff8a3d",
    "button_primary": "#5cc93b",
    "button_primary_dark": "#3a8f22",
    "button_secondary": "#3a86ff",
    "button_secondary_dark": "#2458b8",
    "button_danger": "#e8413c",
    "button_danger_dark": "#a8241f",
    "button_text": "#fffdf5",
    "text_dark": INK,
    "text_light": "#fffdf5",
    "list_row_1": "#fff0cc",
    "list_row_2": "#ffe3a8",
    "chat_colour_1": "#fff0cc",
    "chat_colour_2": "#e3f1ff",
    "name_tag_other": "#26365e",
    "name_tag_own": "#ff8a3d",
    "font": "Liberation Sans Bold (Arial metrics)",
}
