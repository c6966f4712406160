#!/usr/bin/env python3
"""Writes the story levels (assets/Levels/*.xml) from the design below.

Every level is designed, not random: a seeded generator places the entries along a path that a
child can follow, and each witch brings something new. Run it again after changing the design:

    python3 tools/make-levels.py

The same input always gives the same files.
"""
import math
import re
import random
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "Levels"

# Template keys of the element templates (scenes/LevelElements.cpp).
LETTER_TARGET, LETTER_WRONG = 0, 1
POWER_GIANT, POWER_MAGNET, POWER_TINY, POWER_BOMB = 0, 1, 2, 3
HAZARDS = [0, 1, 2, 3, 4]

# The player flies between these heights (world units); entries stay inside them.
LOW, HIGH = -2.6, 2.6
START_X = 14.0          # first entry, a little after the right edge of the view

LAST_STATE = {1: 5, 2: 5, 3: 6, 4: 5, 5: 5, 6: 5}

# What each witch brings, in the order a child meets them: every witch asks a little more than
# the one before (longer, more wrong letters, more swinging letters, more groups and hazards), and
# brings one power-up of her own, which her levels and every later witch's levels then give.
WITCH_DESIGN = {
    1: dict(length=140, wrong=0.00, groups=0, swing=0.00, hazards=0),
    2: dict(length=160, wrong=0.20, groups=1, swing=0.10, hazards=2),
    3: dict(length=180, wrong=0.26, groups=2, swing=0.20, hazards=3),
    4: dict(length=200, wrong=0.32, groups=2, swing=0.30, hazards=4),
    5: dict(length=220, wrong=0.38, groups=3, swing=0.40, hazards=5),
    6: dict(length=240, wrong=0.44, groups=3, swing=0.50, hazards=6),
}
INTRODUCES = {3: POWER_GIANT, 4: POWER_MAGNET, 5: POWER_TINY, 6: POWER_BOMB}

# A star rewards good flying: it sits on the way between two target letters, never this close
# (world units) to a wrong letter or a hazard, so going for it never leads into one.
STAR_CLEARANCE = 2.5
# A hazard stands in a gap of its own: this far from every letter.
HAZARD_CLEARANCE = 1.8


def known_powerups(witch):
    return [p for w, p in sorted(INTRODUCES.items()) if w <= witch]


def num(v):
    return f"{v:.2f}".rstrip("0").rstrip(".") if abs(v) >= 0.005 else "0"


def entry(tag, x, y, type_=None, scale=1.0, swing=None):
    attrs = []
    if type_ is not None:
        attrs.append(f'type="{type_}"')
    attrs.append(f'position="{num(x)},{num(y)}"')
    attrs.append('rotation="0,0,0"')
    attrs.append(f'scale="{num(scale)},{num(scale)}"')
    if swing:
        (ha, hw, hp), (va, vw, vp) = swing
        attrs.append(f'horizontalOscillation="{num(ha)},{num(hw)},{num(hp)}"')
        attrs.append(f'verticalOscillation="{num(va)},{num(vw)},{num(vp)}"')
    return f'    <{tag} {" ".join(attrs)} />'


def path_height(x, seed):
    """A gentle flight path: slow waves a child can follow with one finger."""
    return 1.9 * math.sin(x / 11.0 + seed) * math.cos(x / 29.0 + 2 * seed)


def design(witch, state, mj=False):
    d = dict(WITCH_DESIGN[witch])
    rng = random.Random(witch * 100 + state * 7 + (50 if mj else 0))
    seed = rng.uniform(0, 6.28)
    # Later states of a witch ask a little more of the child, less than the next witch does.
    step = state - 1
    length = d["length"] + 8 * step
    wrong_share = d["wrong"] + 0.015 * step
    if witch == 1:
        # The first witch teaches flying first: no wrong letters in her first level.
        wrong_share = 0.0 if state == 1 else 0.06 + 0.04 * (state - 2)
    groups = d["groups"] + step // 2
    swing = d["swing"] + 0.025 * step
    hazards = d["hazards"] + (1 if step >= 2 else 0)
    powerups = known_powerups(witch)
    if mj:
        # A freed witch's extra level: a joyful ride with many stars and the power-ups she knows.
        length = 160
        wrong_share = max(0.0, d["wrong"] - 0.05)
        groups, swing, hazards = d["groups"] + 1, d["swing"], max(0, d["hazards"] - 1)

    letters, group_list, stars, hazard_list, power_list = [], [], [], [], []
    wrong_at = []   # where the wrong letters and hazards are, for the stars' clearance
    star_wish = []  # (x, y) where a star would go
    x = START_X
    end = START_X + length
    spacing = 4.2 - 0.1 * min(witch, 6)
    group_at = set(rng.sample(range(4, int(length / spacing) - 4), k=min(groups, max(0, int(length / spacing) - 8))))
    i = 0
    max_points = 0
    while x < end:
        y = max(LOW, min(HIGH, path_height(x, seed)))
        if i in group_at:
            # Three target letters in a row along the path: the group pays its bonus.
            members = []
            for k in range(3):
                gx = x + k * 1.6
                gy = max(LOW, min(HIGH, path_height(gx, seed)))
                members.append(entry("Letter", gx, gy, LETTER_TARGET))
            group_list.append((x, members))
            max_points += 3 + 3
            x += 3 * 1.6 + spacing
            i += 1
            continue
        if rng.random() < wrong_share:
            # A wrong letter sits off the path, where the child can fly round it.
            off = 1.8 if y < 0.5 else -1.8
            wy = max(LOW, min(HIGH, y + off))
            letters.append(entry("Letter", x, wy, LETTER_WRONG))
            wrong_at.append((x, wy))
            letters.append(entry("Letter", x + spacing * 0.5, y, LETTER_TARGET))
            max_points += 1
        else:
            sw = None
            if swing > 0 and rng.random() < swing:
                sw = ((0.0, 0.0, 0.0), (round(rng.uniform(0.4, 0.9), 2), round(rng.uniform(1.5, 2.5), 2), round(rng.uniform(0, 6.28), 2)))
            letters.append(entry("Letter", x, y, LETTER_TARGET, swing=sw))
            max_points += 1
            if i % 4 == 2 or (mj and i % 2 == 1):
                # Halfway to the next letter, a little off the path towards the middle of the sky:
                # a small, deliberate climb or dive.
                sx = x + spacing * 0.5
                sy = path_height(sx, seed)
                star_wish.append((sx, max(LOW, min(HIGH, sy + (0.8 if sy < 0 else -0.8)))))
        x += spacing
        i += 1
    placed = [tuple(map(float, re.search(r'position="([^"]*)"', e).group(1).split(",")))
              for e in letters + [m for _, ms in group_list for m in ms]]
    for k in range(hazards):
        hx = START_X + (k + 0.5) * length / max(1, hazards)
        # Beside the path, in a gap between letters: never on top of one.
        for nudge in [0.0] + [s * 0.4 * k for k in range(1, 11) for s in (1, -1)]:
            cx = hx + nudge
            cy = max(LOW, min(HIGH, path_height(cx, seed) + (2.2 if path_height(cx, seed) < 0 else -2.2)))
            if all(math.hypot(cx - lx, cy - ly) >= HAZARD_CLEARANCE for lx, ly in placed):
                break
        hx, hy = cx, cy
        hazard_list.append(entry("Hazard", hx, hy, HAZARDS[(k + witch) % len(HAZARDS)]))
        wrong_at.append((hx, hy))
    for sx, sy in star_wish:
        if all(math.hypot(sx - wx, sy - wy) >= STAR_CLEARANCE for wx, wy in wrong_at):
            stars.append(entry("Star", sx, sy))
    for k, p in enumerate(powerups):
        px = START_X + (k + 1) * length / (len(powerups) + 1) + 2
        power_list.append(entry("PowerUp", px, max(LOW, min(HIGH, path_height(px, seed))), p))
    # Reachable in one to three runs: a good run collects about half to three quarters.
    target = max(10, int(round(max_points * (0.55 if witch > 1 else 0.5) / 5.0)) * 5)
    target = min(target, max_points)
    if mj:
        target = max(10, int(round(max_points * 0.5 / 5.0)) * 5)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<!-- Witch {witch}{", extra level" if mj else f", state {state}"}: {int(length)} units, '
             f'{max_points} points on the strip -->',
             f'<Level Target="{target}">']
    def section(name, items):
        if items:
            lines.append(f"  <{name}>")
            lines.extend(items)
            lines.append(f"  </{name}>")
    section("Letters", letters)
    if group_list:
        lines.append("  <Groups>")
        for gx, members in group_list:
            lines.append(f'    <Group position="{num(gx)},0" rotation="0,0,0" scale="1,1">')
            lines.extend("  " + m for m in members)
            lines.append("    </Group>")
        lines.append("  </Groups>")
    section("Stars", stars)
    section("Hazards", hazard_list)
    section("PowerUps", power_list)
    lines.append("</Level>")
    return "\n".join(lines) + "\n"


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    written = 0
    for witch, last in LAST_STATE.items():
        for state in range(1, last):
            (OUT / f"{witch}-{state}.xml").write_text(design(witch, state), encoding="utf-8")
            written += 1
        (OUT / f"{witch}-mj.xml").write_text(design(witch, 1, mj=True), encoding="utf-8")
        written += 1
    (OUT / "default.xml").write_text(design(1, 1).replace("Witch 1, state 1", "Fallback level"), encoding="utf-8")
    print(f"wrote {written + 1} levels to {OUT}")


if __name__ == "__main__":
    main()
