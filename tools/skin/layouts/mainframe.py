#!/usr/bin/env python3
"""Writes mainframe.xml beside this script: the main window's layout with its
caption band, mode bar, teaching page, library bar, tool pages, centre panel
(3-D view over the message bar), right panel (part list over the preview)
and status bar. The library rows and tool buttons repeat, so they are
generated here; run again only to change the layout (the output is kept in
the tree)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

LIBRARY_ROWS = 12  # rows of two element buttons on each library tab
# The tool buttons of each tool page: the sample's tool bars in their order.
TOOLS = [[("Wrench 13 x 10", "mainframe_wrench")], [("Allen key 4 mm", "mainframe_allenkey")],
         [("Fitter's hammer", "mainframe_hammer")]]
ROW_PITCH = 115  # the library bar places row r at top 115 * r
SELECTED = ' selected="true"'

BLUE, HOVER, PRESS = "RGB(30,42,110)", "RGB(44,62,150)", "RGB(22,30,80)"
SURFACE, PANEL, BORDER = "RGB(236,239,244)", "RGB(255,255,255)", "RGB(200,205,214)"
TEXT, DISABLED, SELECT = "RGB(34,38,46)", "RGB(150,155,165)", "RGB(32,64,192)"


def states(fills, text_color=TEXT, text_attrs='halign="center" valign="center"', font="font_body"):
    """Rects for each state given as {state: (fill, border)} and one text."""
    out = []
    for state, (fill, border) in fills.items():
        b = f'bordercolor="{border}"' if border else 'bborder="false"'
        out.append(f'<rect fillcolor="{fill}" {b} state="{state}" />')
    out.append(f'<text font="{font}" textcolor="{text_color}" {text_attrs} state="all" />')
    return out


def style(name, lines):
    body = "\n".join("        " + line for line in lines)
    return f'      <style name="{name}">\n{body}\n      </style>'


# Normal, over, press, focus and disabled faces of a light control.
LIGHT_STATES = [
    f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="normal" />',
    f'<rect fillcolor="RGB(228,234,246)" bordercolor="{HOVER}" state="over" />',
    f'<rect fillcolor="RGB(210,218,238)" bordercolor="{PRESS}" state="press" />',
    f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="focus" />',
    f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="disable" />',
]

STYLES = [
    style("style_mainframe", [
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="all" />',
        f'<rect left="0" top="0" right="0" height="32" fillcolor="{BLUE}" bborder="false" state="all" />',
        '<image left="10" top="7" width="18" height="18" picfile="mainframe_logo" paintmode="stretch" state="all" />',
        '<text left="36" top="0" right="-320" height="32" font="font_caption" textcolor="RGB(255,255,255)" '
        'valign="center" state="all" />',
    ]),
    style("style_mf_modebar", [
        f'<rect fillcolor="{PANEL}" bborder="false" state="all" />',
        f'<rect left="0" top="-1" right="0" height="1" fillcolor="{BORDER}" bborder="false" state="all" />',
    ]),
    style("style_mf_statusbar", [
        f'<rect fillcolor="{PANEL}" bborder="false" state="all" />',
        f'<rect left="0" top="0" right="0" height="1" fillcolor="{BORDER}" bborder="false" state="all" />',
        f'<text left="-420" top="0" right="-12" height="32" font="font_body" textcolor="{DISABLED}" '
        'halign="right" valign="center" state="all" />',
    ]),
    style("style_mf_mode", [
        f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="normal" />',
        f'<rect fillcolor="RGB(228,234,246)" bordercolor="{HOVER}" state="over" />',
        f'<rect fillcolor="RGB(210,218,238)" bordercolor="{PRESS}" state="press" />',
        f'<rect fillcolor="{PANEL}" bordercolor="{HOVER}" state="focus" />',
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="disable" />',
        f'<rect fillcolor="{BLUE}" bborder="false" state="checked" />',
        f'<rect fillcolor="{HOVER}" bborder="false" state="checkedover" />',
        f'<rect fillcolor="{PRESS}" bborder="false" state="checkedpress" />',
        f'<rect fillcolor="{HOVER}" bborder="false" state="checkedfocus" />',
        f'<rect fillcolor="{DISABLED}" bborder="false" state="checkeddisable" />',
        f'<text font="font_body" textcolor="{TEXT}" halign="center" valign="center" state="normalall" />',
        '<text font="font_body" textcolor="RGB(255,255,255)" halign="center" valign="center" state="checkedall" />',
    ]),
    style("style_mf_sysbtn", states({
        "normal": (BLUE, None), "over": (HOVER, None), "press": (PRESS, None), "focus": (BLUE, None),
        "disable": (BLUE, None), "checked": (BLUE, None), "checkedover": (HOVER, None),
        "checkedpress": (PRESS, None), "checkedfocus": (BLUE, None), "checkeddisable": (BLUE, None),
    }, "RGB(255,255,255)")),
    style("style_mf_tab", [
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="normal" />',
        f'<rect fillcolor="RGB(228,234,246)" bordercolor="{HOVER}" state="over" />',
        f'<rect fillcolor="RGB(210,218,238)" bordercolor="{PRESS}" state="press" />',
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="focus" />',
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="disable" />',
        f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="checkedall" />',
        f'<rect left="0" top="0" right="0" height="3" fillcolor="{BLUE}" bborder="false" state="checkedall" />',
        f'<text font="font_body" textcolor="{TEXT}" halign="center" valign="center" state="all" />',
    ]),
    style("style_mf_panel", [f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="all" />']),
    style("style_mf_heading", [
        f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="all" />',
        f'<rect left="0" top="0" right="0" height="28" fillcolor="RGB(246,247,250)" bordercolor="{BORDER}" state="all" />',
        f'<text left="10" top="0" right="-10" height="28" font="font_caption" textcolor="{TEXT}" valign="center" '
        'state="all" />',
    ]),
    style("style_mf_splitter", states({
        "normal": (SURFACE, None), "over": ("RGB(214,220,232)", None), "press": (BORDER, None),
        "focus": (SURFACE, None), "disable": (SURFACE, None),
    })),
    style("style_mf_grip", states({
        "normal": (BORDER, None), "over": (HOVER, None), "press": (PRESS, None), "focus": (BORDER, None),
        "disable": (SURFACE, None), "checked": (DISABLED, None), "checkedover": (HOVER, None),
        "checkedpress": (PRESS, None), "checkedfocus": (DISABLED, None), "checkeddisable": (SURFACE, None),
    })),
    style("style_mf_button", states({
        "normal": (PANEL, BORDER), "over": ("RGB(228,234,246)", HOVER), "press": ("RGB(210,218,238)", PRESS),
        "focus": (PANEL, HOVER), "disable": (SURFACE, BORDER),
    })),
    style("style_mf_libitem", LIGHT_STATES + [
        f'<rect fillcolor="RGB(220,228,250)" bordercolor="{SELECT}" borderwidth="2" state="checkedall" />',
        f'<text left="4" top="-28" right="-4" height="24" font="font_body" textcolor="{TEXT}" halign="center" '
        'valign="center" state="all" />',
    ]),
    style("style_mf_tool", LIGHT_STATES + [
        f'<rect fillcolor="{BLUE}" bborder="false" state="checkedall" />',
        f'<text left="44" right="-4" font="font_body" textcolor="{TEXT}" valign="center" state="normalall" />',
        '<text left="44" right="-4" font="font_body" textcolor="RGB(255,255,255)" valign="center" '
        'state="checkedall" />',
    ]),
    style("style_mf_combo", [
        f'<rect fillcolor="{PANEL}" bordercolor="{BORDER}" state="normal" />',
        f'<rect fillcolor="{PANEL}" bordercolor="{HOVER}" state="over" />',
        f'<rect fillcolor="RGB(228,234,246)" bordercolor="{PRESS}" state="press" />',
        f'<rect fillcolor="{PANEL}" bordercolor="{HOVER}" state="focus" />',
        f'<rect fillcolor="{SURFACE}" bordercolor="{BORDER}" state="disable" />',
        '<image left="-22" top="6" width="12" height="12" picfile="mainframe_up" paintmode="stretch" state="all" />',
    ]),
]


def button(kind, name, style_name, text, left, top, width, height, z=2, extra=""):
    t = f' text="{text}"' if text is not None else ""
    return (f'<{kind} name="{name}" style="{style_name}"{t} left="{left}" top="{top}" width="{width}" '
            f'height="{height}" zorder="{z}"{extra} />')


def caption_buttons():
    # Right to left: close, maximise, minimise, then the frame's own buttons.
    out = [
        button("button", "sysClose", "style_sysclose", "×", -36, 4, 28, 24, 3),
        button("checkbox", "sysMax", "style_mf_sysbtn", "□", -68, 4, 28, 24, 3),
        button("button", "sysMin", "style_mf_sysbtn", "–", -100, 4, 28, 24, 3),
    ]
    own = [("sysMore", "ⓘ"), ("sysForum", "BBS"), ("shezhi_btn", "⚙"), ("record_btn", "●"), ("exam_btn", "✎")]
    left = -148
    for name, text in own:
        width = 40 if name == "sysForum" else 28
        out.append(button("button", name, "style_mf_sysbtn", text, left - (width - 28), 4, width, 24, 3))
        left -= width + 4
    return out


def teaching_page():
    return f"""<layout name="teach_layout" left="0" top="72" right="0" bottom="32" horzanchor="2" vertanchor="2" zorder="1">
  <static name="teach_tree_panel" style="style_mf_heading" text="Course" left="8" top="8" width="248" bottom="8" vertanchor="2" zorder="2">
    <hwndobj name="hwndobj_teach_tree" left="1" top="29" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="3" />
  </static>
  <layout name="teach_main_layout" left="264" top="8" right="8" bottom="8" horzanchor="2" vertanchor="2" zorder="2">
    <static name="teach_main_view_layout" style="style_mf_panel" left="0" top="0" right="450" bottom="0" horzanchor="2" vertanchor="2" zorder="3">
      <hwndobj name="hwndobj_teach_main_view" left="1" top="1" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="4" />
    </static>
    <splitter name="teach_splitter2" style="style_mf_splitter" firstpluginname="teach_main_view_layout" secondpluginname="teach_right_view_layout" firstminpixel="240" secondminpixel="160" left="-450" top="0" width="7" bottom="0" vertanchor="2" zorder="3">
      {button("checkbox", "teach_page_plitter_checkbox", "style_mf_grip", None, 1, "center", 5, 48, 4)}
    </splitter>
    <static name="teach_right_view_layout" style="style_mf_panel" left="-443" top="0" width="443" bottom="0" vertanchor="2" zorder="3">
      <hwndobj name="hwndobj_right_viewmodel_view" left="1" top="1" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="4" />
    </static>
  </layout>
</layout>"""


def library_bar():
    out = []
    for t in range(1, 4):
        out.append(f'<tabbutton name="product_tab_btn_{t}" style="style_mf_tab" text="" tabpage="ltp_page_{t}"'
                   f'{SELECTED if t == 1 else ""} left="{8 + (t - 1) * 83}" top="80" width="83" '
                   f'height="28" zorder="2" visible="false" />')
    out.append('<layout name="left_layout" style="style_mf_panel" left="8" top="108" width="249" bottom="40" '
               'vertanchor="2" zorder="1" visible="false">')
    for t in range(1, 4):
        i = t - 1
        out.append(f'  <layout name="ltp_page_{t}" left="0" top="0" right="0" bottom="0" horzanchor="2" '
                   f'vertanchor="2" zorder="2">')
        for r in range(LIBRARY_ROWS):
            out.append(f'    <layout name="ltp_layout_{i}_0{r}" left="0" top="{ROW_PITCH * r}" right="0" height="110" '
                       f'horzanchor="2" zorder="3">')
            for c in range(2):
                out.append("      " + button(
                    "button", f"ltp_layout_btn_{i}_{c}_0{r}", "style_mf_libitem", "", 8 + c * 119, 4, 113, 104, 4,
                    ' icon="" iconx="-1" icony="10" iconwidth="64" iconheight="64"'))
            out.append("    </layout>")
        out.append("  </layout>")
    out.append("</layout>")
    return out


def tool_pages():
    out = ['<layout name="main_tab_layout" left="265" top="80" right="8" height="28" horzanchor="2" zorder="1" '
           'visible="false">']
    for p in range(1, 4):
        out.append("  " + f'<tabbutton name="maintab{p}" style="style_mf_tab" text="" tabpage="tabpage_{p}"'
                   f'{SELECTED if p == 1 else ""} left="{(p - 1) * 128}" top="0" width="128" '
                   f'height="28" zorder="2" />')
    out.append("</layout>")
    out.append('<layout name="main_tab_page_layout" style="style_mf_panel" left="265" top="108" right="8" height="48" '
               'horzanchor="2" zorder="1" visible="false">')
    for p in range(1, 4):
        out.append(f'  <layout name="tabpage_{p}" left="0" top="0" right="0" bottom="0" horzanchor="2" vertanchor="2" '
                   f'zorder="2">')
        for j, (text, icon) in enumerate(TOOLS[p - 1]):
            out.append("    " + button(
                "radio", f"mtp_btn_{p - 1}_{j:02d}", "style_mf_tool", text, 6 + j * 186, 6, 180, 36, 3,
                f' groupid="{p}" icon="{icon}" iconx="6" icony="2" iconwidth="32" iconheight="32"'))
        out.append("  </layout>")
    out.append("</layout>")
    return out


def centre_panel():
    filters = [("listctrl_btn_allmsg", "All"), ("listctrl_btn_normalmsg", "Normal"),
               ("listctrl_btn_warnmsg", "Warnings"), ("listctrl_btn_errormsg", "Errors")]
    buttons = "\n".join("      " + button("button", n, "style_mf_button", t, 8 + k * 88, 4, 80, 24, 3)
                        for k, (n, t) in enumerate(filters))
    return f"""<layout name="center_panel" left="265" top="164" right="284" bottom="40" horzanchor="2" vertanchor="2" zorder="1" visible="false">
  <static name="center_panel_top_preview" style="style_mf_panel" left="0" top="0" right="0" bottom="249" horzanchor="2" vertanchor="2" zorder="2">
    <hwndobj name="center_panel_preview" left="1" top="1" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="3" />
  </static>
  <splitter name="center_panel_splitter" style="style_mf_splitter" firstpluginname="center_panel_top_preview" secondpluginname="center_panel_bottom_listctrl_back" vert="true" firstminpixel="160" secondminpixel="80" left="0" top="-249" right="0" height="7" horzanchor="2" zorder="2">
    {button("checkbox", "center_panel_splitter_checkbox", "style_mf_grip", None, "center", 1, 48, 5, 3)}
  </splitter>
  <static name="center_panel_bottom_listctrl_back" style="style_mf_panel" left="0" top="-242" right="0" height="242" horzanchor="2" zorder="2">
{buttons}
      {button("button", "listctrl_btn_clearmsg", "style_mf_button", "Clear", -88, 4, 80, 24, 3)}
    <hwndobj name="center_panel_listctrl" left="1" top="32" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="3" />
  </static>
</layout>"""


def right_panel():
    return f"""<splitter name="training_page_splitter" style="style_mf_splitter" firstpluginname="center_panel" secondpluginname="right_panel" firstminpixel="320" secondminpixel="160" left="-284" top="80" width="7" bottom="40" vertanchor="2" zorder="1" visible="false">
  {button("checkbox", "training_page_plitter_checkbox", "style_mf_grip", None, 1, "center", 5, 48, 2)}
</splitter>
<layout name="right_panel" left="-277" top="80" width="267" bottom="40" vertanchor="2" zorder="1" visible="false">
  <static name="right_list_treeview_back" style="style_mf_panel" left="0" top="0" right="0" bottom="249" horzanchor="2" vertanchor="2" zorder="2">
    <hwndobj name="right_list_treeview" left="1" top="1" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="3" />
  </static>
  <splitter name="right_list_treeviewsplitter" style="style_mf_splitter" firstpluginname="right_list_treeview_back" secondpluginname="right_list_treeview_preview" vert="true" firstminpixel="120" secondminpixel="80" left="0" top="-249" right="0" height="7" horzanchor="2" zorder="2">
    {button("checkbox", "right_list_treeviewsplitter_checkbox", "style_mf_grip", None, "center", 1, 48, 5, 3)}
  </splitter>
  <static name="right_list_treeview_preview" style="style_mf_panel" left="0" top="-242" right="0" height="242" horzanchor="2" zorder="2">
    <hwndobj name="hwndobj_right_list_treeview_preview" left="1" top="1" right="1" bottom="1" horzanchor="2" vertanchor="2" zorder="3" />
  </static>
</layout>"""


def mode_bar():
    modes = [("teach_btn", "Teaching"), ("peixun_btn", "Practice"), ("explode_btn", "Exploded view")]
    out = ['<static name="mode_bar" style="style_mf_modebar" left="0" top="32" right="0" height="40" horzanchor="2" '
           'zorder="1" />']
    for k, (name, text) in enumerate(modes):
        out.append(button("checkbox", name, "style_mf_mode", text, 12 + k * 136, 38, 128, 28, 2))
    return out


def status_bar():
    return [
        '<static name="status_bar" style="style_mf_statusbar" text="Quillmar Assembly" left="0" top="-32" right="0" '
        'height="32" horzanchor="2" zorder="1" />',
        '<combobox name="combobox_bottom_model" style="style_mf_combo" text="" font="font_body" '
        'textcolor="RGB(34,38,46)" leftborder="10" topborder="2" rightborder="30" bottomborder="2" left="12" '
        'top="-28" width="320" height="24" zorder="2" />',
    ]


def window():
    children = caption_buttons() + mode_bar() + [teaching_page()] + library_bar() + tool_pages()
    children += [centre_panel(), right_panel()] + status_bar()
    body = "\n".join("      " + line for child in children for line in child.split("\n"))
    return (
        '    <duwindow name="mainframe" style="style_mainframe" text="Quillmar Assembly" width="1280" height="800" '
        'captionheight="32" bordersize="4" minwidth="1024" minheight="680" maxwidth="8192" maxheight="8192" '
        f'rgn="rgn_mainframe" visible="false">\n{body}\n    </duwindow>')


def main():
    text = "<fragment>\n"
    text += "  <dsimage>\n" + "".join(f'      <image name="{n}" value="{n}.png" />\n' for n in PICTURES) + "  </dsimage>\n"
    text += "  <dsstyle>\n" + "\n".join(STYLES) + "\n  </dsstyle>\n"
    text += '  <dsrgn>\n      <rgn name="rgn_mainframe" type="roundrect" roundx="6" roundy="6" />\n  </dsrgn>\n'
    text += "  <ducontrol>\n" + window() + "\n  </ducontrol>\n</fragment>\n"
    with open(os.path.join(HERE, "mainframe.xml"), "w", encoding="utf-8") as f:
        f.write(text)
    write_pictures()


def inside_bar(x, y, x0, y0, x1, y1, half):
    """Whether (x, y) lies within `half` of the segment (x0, y0)-(x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half


def logo(x, y):
    """Two meshing gear discs in white and amber."""
    for cx, cy, r, colour in ((13, 15, 10, (255, 255, 255)), (25, 23, 8, (214, 140, 20))):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d <= r:
            return colour + ((0,) if d < r * 0.35 else (255,))
    return None


STEEL, DARK = (110, 116, 128), (60, 64, 74)


def wrench(x, y):
    ring = ((x - 23) ** 2 + (y - 9) ** 2) ** 0.5
    if 3.5 <= ring <= 7.5 and not (x > 22 and y < 9):
        return STEEL + (255,)
    return STEEL + (255,) if inside_bar(x, y, 6, 26, 19, 13, 2.6) else None


def allenkey(x, y):
    if inside_bar(x, y, 11, 5, 11, 24, 2.2) or inside_bar(x, y, 11, 24, 26, 24, 2.2):
        return DARK + (255,)
    return None


def hammer(x, y):
    if 6 <= x <= 26 and 4 <= y <= 11:
        return DARK + (255,)
    if 14 <= x <= 18 and 11 < y <= 29:
        return (150, 100, 50, 255)
    return None


def up_arrow(x, y):
    """The model box opens its list upwards."""
    return (30, 42, 110, 255) if 10 <= y <= 22 and abs(x - 16) <= (y - 10) * 0.9 else None


PICTURES = {"mainframe_logo": logo, "mainframe_wrench": wrench, "mainframe_allenkey": allenkey,
            "mainframe_hammer": hammer, "mainframe_up": up_arrow}


def write_pictures():
    """32 x 32 (logo 36 x 36) RGBA pictures, transparent around the shape."""
    import struct
    import zlib

    for name, shape in PICTURES.items():
        w = h = 36 if name == "mainframe_logo" else 32
        raw = b"".join(b"\0" + b"".join(bytes(shape(x, y) or (0, 0, 0, 0)) for x in range(w)) for y in range(h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
