# SPDX-License-Identifier: MIT
"""Small constructors for scene-file objects and components.

Every function returns plain dicts and lists in the scene-file format, so the
builders read like the scene they produce. Numbers are rounded to millimetres
so the written file stays the same on every machine.
"""


def r(v):
    """Rounds a number (or each number of a list) to three decimals."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    if isinstance(v, float):
        v = round(v, 3)
        return int(v) if v == int(v) else v
    return v


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=True, prefab=None):
    o = {"name": name}
    if prefab:
        o["prefab"] = prefab
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = r(list(pos))
    if rot is not None:
        t["rotation"] = r(list(rot))
    if scale is not None:
        t["scale"] = r(list(scale))
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = {k: r(v) for k, v in fields.items()}
    return c


def material(color, unlit=False, smooth=False, texture=None, texture_scale=None):
    m = {"color": color}
    if texture:
        m["texture"] = texture
    if texture_scale:
        m["textureScale"] = texture_scale
    if unlit:
        m["unlit"] = True
    if smooth:
        m["shading"] = "Smooth"
    return m


def mesh(shape, size, color, center=None, static=False, unlit=False, map_only=False, segments=None,
         smooth=False, texture=None, texture_scale=None):
    """`texture` names assets/textures/NAME.png, tiled every `texture_scale` metres."""
    f = {"shape": shape, "size": r(list(size)), "material": material(color, unlit, smooth, texture, texture_scale)}
    if center is not None:
        f["center"] = r(list(center))
    if segments is not None:
        f["segments"] = segments
    if static:
        f["static"] = True
    if map_only:
        f["mapOnly"] = True
    return {"type": "MeshRenderer", "fields": f}


def box_collider(size, center=None, trigger=False, tag=None, wholeInside=False):
    f = {"size": r(list(size))}
    if wholeInside:
        f["wholeInside"] = True
    if center is not None:
        f["center"] = r(list(center))
    if trigger:
        f["isTrigger"] = True
    if tag:
        f["tag"] = tag
    return {"type": "BoxCollider", "fields": f}


def wedge_collider(width, height, length):
    """The triangles of a ramp mesh standing on its object's origin (the wedge's
    MeshRenderer is drawn with center [0, height/2, 0] to match)."""
    x, z, h = width / 2, length / 2, height
    v = [[-x, 0, -z], [x, 0, -z], [x, 0, z], [-x, 0, z], [-x, h, z], [x, h, z]]
    tris = [0, 1, 5, 0, 5, 4,   # slope
            2, 3, 4, 2, 4, 5,   # back wall
            0, 3, 2, 0, 2, 1,   # underside
            0, 4, 3, 1, 2, 5]   # sides
    return {"type": "MeshCollider", "fields": {"vertices": r(v), "indices": tris}}


# UI -------------------------------------------------------------------------

def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=None, stretch=False):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                pivot=list(pivot if pivot is not None else anchor), sizeDelta=list(size),
                anchoredPosition=list(pos))


def image(color, radius=0, raycast=True, filled=False, fill=1.0, sprite=None):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    if radius:
        f["cornerRadius"] = radius
    if not raycast:
        f["raycastTarget"] = False
    if filled:
        f["filled"] = True
        f["fillAmount"] = fill
    return {"type": "Image", "fields": f}


def text(value, size=40, color="#ffffff", bold=False, align=None):
    f = {"text": value, "fontSize": size, "color": color}
    if bold:
        f["bold"] = True
    if align:
        f["alignment"] = align
    return {"type": "Text", "fields": f}


def button(target, operation, argument=None):
    b = {"target": target, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return {"type": "Button", "fields": {"onClick": [b]}}


def label(name, value, size=40, color="#ffffff", bold=True):
    """A text filling its parent."""
    return obj(name, comps=[rect(None, stretch=True), text(value, size, color, bold)])


def ui_button(name, size, pos, colour, caption, target, operation, anchor=(0.5, 0.5), radius=24,
              caption_size=40, caption_colour="#ffffff", active=True, argument=None, children=None):
    kids = [label("Label", caption, caption_size, caption_colour)] if caption else []
    return obj(name, active=active,
               comps=[rect(size, pos, anchor), image(colour, radius), button(target, operation, argument)],
               children=kids + (children or []))


def panel(name, size, pos, colour, anchor=(0.5, 0.5), radius=0, children=None, active=True, raycast=False):
    return obj(name, active=active, comps=[rect(size, pos, anchor), image(colour, radius, raycast)],
               children=children)


def full_screen(name, colour, children=None, active=True, raycast=True):
    return obj(name, active=active, comps=[rect(None, stretch=True), image(colour, 0, raycast)],
               children=children)
