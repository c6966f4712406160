#!/usr/bin/env python3
# Abracadino — composes the game's music and effect phrases as Standard MIDI Files, and their manifest.
"""Writes assets/Audio/Music/*.mid, assets/Audio/Effects/*.mid and assets/Audio/sounds.json.

Standard library only, and deterministic: every run writes the same bytes, so the committed files
only change when the music does.

    tools/compose-music.py                   # rewrite the committed files
    tools/compose-music.py --out DIR         # write them somewhere else
    tools/compose-music.py --audition DIR    # also write each loop played twice, to hear its seam

Everything is General MIDI for the TimGM6mb sound font: warm instruments, major keys, moderate tempi.
Loops end exactly on a bar line with no note sounding across it, and every track sets its program
and controllers at tick 0, so a piece sounds the same the first time and after every repeat.
"""

import argparse
import json
import os
import struct
import sys

PPQ = 480  # ticks per quarter note; divides by 2, 3, 4, 8 and 16 so every rhythm below is exact

# General MIDI programs (zero-based) in use. A short list keeps the sound font's loaded samples few.
CELESTA, GLOCKENSPIEL, VIBRAPHONE, MARIMBA, XYLOPHONE = 8, 9, 11, 12, 13
ACOUSTIC_BASS, PIZZICATO, HARP, TIMPANI, STRINGS, SLOW_STRINGS = 32, 45, 46, 47, 48, 49
TRUMPET, FRENCH_HORNS, CLARINET, FLUTE = 56, 60, 71, 73
DRUM_CHANNEL = 9
STANDARD_KIT = 0

# General MIDI percussion keys on the drum channel.
KICK, SIDE_STICK, SNARE, CLAP = 36, 37, 38, 39
LOW_TOM, CLOSED_HAT, MID_TOM, HIGH_MID_TOM, HIGH_TOM = 45, 42, 47, 48, 50
CRASH, TAMBOURINE, SPLASH = 49, 54, 55
HI_BONGO, LOW_BONGO, MUTE_CONGA, OPEN_CONGA, LOW_CONGA = 60, 61, 62, 63, 64
CABASA, MARACAS, CLAVES, HI_WOODBLOCK, LOW_WOODBLOCK = 69, 70, 75, 76, 77
OPEN_TRIANGLE = 81

# ---------------------------------------------------------------------------------------------------
# Standard MIDI File encoding


def vlq(value):
    """Variable-length quantity: seven bits per byte, high bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body


# Order of events that share a tick: meta, then program and controllers, then pitch bend, then
# note-offs before note-ons so a repeated key is released before it is struck again.
ORDER_META, ORDER_SETUP, ORDER_BEND, ORDER_OFF, ORDER_ON = range(5)


def encode_track(events, end_tick):
    """events: (tick, order, bytes). Channel messages use running status; notes end with velocity 0."""
    out = bytearray()
    last_tick = 0
    status = None
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        out += vlq(tick - last_tick)
        last_tick = tick
        if data[0] == 0xFF:
            status = None
            out += data
        elif data[0] == status:
            out += data[1:]
        else:
            status = data[0]
            out += data
    out += vlq(end_tick - last_tick) + b"\xFF\x2F\x00"
    return chunk(b"MTrk", bytes(out))


def meta(kind, payload):
    return bytes([0xFF, kind]) + vlq(len(payload)) + payload


def to_ticks(beat):
    return int(round(beat * PPQ))


# ---------------------------------------------------------------------------------------------------
# Composition model

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C4' is middle C (60); sharps with '#', flats with 'b'."""
    value = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        value += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return value + 12 * (int(rest) + 1)


CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14)}


def chord(symbol):
    """('G7') -> (root pitch class, intervals)."""
    root = NOTE_NAMES[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, CHORD_SHAPES[rest]


def root_in(symbol, low):
    """The chord's root at or above `low`, within one octave."""
    root, _ = chord(symbol)
    return low + (root - low) % 12


def ladder(symbol, low, count=12):
    """Chord tones going up from the root found at or above `low`: root, third, fifth, root..."""
    root = root_in(symbol, low)
    steps = sorted(i % 12 for i in chord(symbol)[1])
    return [root + steps[i % len(steps)] + 12 * (i // len(steps)) for i in range(count)]


def close_voicing(symbol, low):
    """Every chord tone in the octave starting at `low`: a compact chord for stabs and pads."""
    root, intervals = chord(symbol)
    classes = {(root + i) % 12 for i in intervals}
    return [p for p in range(low, low + 12) if p % 12 in classes]


class Track:
    def __init__(self, name, channel, program, volume=100, pan=64, reverb=40, chorus=0):
        self.name = name
        self.channel = channel
        self.program = program
        self.setup = {7: volume, 10: pan, 11: 127, 91: reverb, 93: chorus}
        self.notes = []  # (beat, length, key, velocity)
        self.controls = []  # (beat, controller, value)
        self.bends = []  # (beat, value -8192..8191)

    def note(self, beat, length, key, velocity):
        assert 0 <= key <= 127 and 1 <= velocity <= 127 and length > 0, (self.name, beat, key)
        self.notes.append((beat, length, key, velocity))

    def chord(self, beat, length, keys, velocity):
        for key in keys:
            self.note(beat, length, key, velocity)

    def control(self, beat, controller, value):
        self.controls.append((beat, controller, value))

    def bend(self, beat, value):
        self.bends.append((beat, value))

    def line(self, beat, text, velocity, legato=0.92, transpose=0):
        """Plays 'C5:1 D5:.5 r:.5 E4+G4:2' from `beat`; '!' after a length accents, '?' softens.
        Returns the beat after the last token."""
        for token in text.split():
            keys, length = token.split(":")
            accent = 0
            while length[-1] in "!?":
                accent += 10 if length[-1] == "!" else -12
                length = length[:-1]
            length = float(length)
            if keys != "r":
                for key in keys.split("+"):
                    self.note(beat, length * legato, pitch(key) + transpose, velocity + accent)
            beat += length
        return beat

    def bars(self, first_bar, bar_texts, velocity, beats_per_bar=4, **kwargs):
        """One text per bar, each checked to fill its bar exactly."""
        for i, text in enumerate(bar_texts):
            start = (first_bar + i) * beats_per_bar
            end = self.line(start, text, velocity, **kwargs)
            assert abs(end - start - beats_per_bar) < 1e-9, (self.name, first_bar + i, text)

    def drums(self, beat, patterns, velocities, step=0.25, length=0.2):
        """patterns: key -> string of steps; a letter plays that velocity class, '.' rests."""
        for key, steps in patterns.items():
            for i, mark in enumerate(steps):
                if mark != ".":
                    self.note(beat + i * step, length, key, velocities[mark])

    def shifted(self, offset):
        copy = Track(self.name, self.channel, self.program)
        copy.setup = dict(self.setup)
        copy.notes = [(b + offset, l, k, v) for b, l, k, v in self.notes]
        copy.controls = [(b + offset, c, v) for b, c, v in self.controls]
        copy.bends = [(b + offset, v) for b, v in self.bends]
        return copy

    def events(self, loop_ticks):
        ch = self.channel
        ev = [(0, ORDER_META, meta(0x03, self.name.encode("ascii"))),
              (0, ORDER_SETUP, bytes([0xC0 | ch, self.program]))]
        ev += [(0, ORDER_SETUP, bytes([0xB0 | ch, c, v])) for c, v in sorted(self.setup.items())]
        ev += [(to_ticks(b), ORDER_SETUP, bytes([0xB0 | ch, c, v])) for b, c, v in self.controls]
        for b, v in self.bends:
            v += 8192
            ev.append((to_ticks(b), ORDER_BEND, bytes([0xE0 | ch, v & 0x7F, v >> 7])))
        # A key struck again before its previous note ended would have that note's release cut the
        # new one short: end the earlier note where the new one starts.
        spans = sorted((to_ticks(b), to_ticks(b + l), k, v) for b, l, k, v in self.notes)
        open_until = {}
        for i, (on, off, key, vel) in enumerate(spans):
            prev = open_until.get(key)
            if prev is not None and spans[prev][1] > on:
                p_on, _, p_key, p_vel = spans[prev]
                spans[prev] = (p_on, max(on, p_on + 1), p_key, p_vel)
            open_until[key] = i
        for on, off, key, vel in spans:
            if loop_ticks is not None:
                assert off <= loop_ticks, (self.name, "note sounds across the loop's end", on, key)
            ev.append((on, ORDER_ON, bytes([0x90 | ch, key, vel])))
            ev.append((off, ORDER_OFF, bytes([0x90 | ch, key, 0])))
        return ev


class Song:
    def __init__(self, name, bpm, beats, loop=False, beats_per_bar=4, key=0, minor=False):
        self.name = name
        self.tempo = int(round(60_000_000 / bpm))  # microseconds per quarter note
        self.beats = beats
        self.loop = loop
        self.beats_per_bar = beats_per_bar
        self.key = key  # sharps (+) or flats (-) for the key signature
        self.minor = minor
        self.tracks = []
        if loop:
            assert beats % beats_per_bar == 0, (name, "a loop ends on a bar line")

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    def fade_out(self, start, end, steps=8):
        """Expression down to silence on every track between two beats. A piece that does not loop
        stops at its end, so whatever still rings there has to have died away by then."""
        assert not self.loop and end <= self.beats
        for t in self.tracks:
            earlier = [(b, v) for b, c, v in t.controls if c == 11 and b <= start]
            level = max(earlier)[1] if earlier else t.setup[11]
            t.controls = [(b, c, v) for b, c, v in t.controls if c != 11 or b <= start]
            for i in range(steps + 1):
                t.control(start + (end - start) * i / steps, 11, int(round(level * (1 - i / steps))))

    def seconds(self):
        return self.beats * self.tempo / 1_000_000

    def repeated(self, times):
        copy = Song(self.name, 60_000_000 / self.tempo, self.beats * times, self.loop, self.beats_per_bar,
                    self.key, self.minor)
        for t in self.tracks:
            merged = t.shifted(0)
            for i in range(1, times):
                s = t.shifted(i * self.beats)
                merged.notes += s.notes
                merged.controls += s.controls
                merged.bends += s.bends
            copy.tracks.append(merged)
        return copy

    def smf(self):
        end = to_ticks(self.beats)
        loop_ticks = end if self.loop else None
        conductor = [
            (0, ORDER_META, meta(0x03, self.name.encode("ascii"))),
            (0, ORDER_META, meta(0x51, self.tempo.to_bytes(3, "big"))),
            (0, ORDER_META, meta(0x58, bytes([self.beats_per_bar, 2, 24, 8]))),
            (0, ORDER_META, meta(0x59, bytes([self.key & 0xFF, 1 if self.minor else 0]))),
        ]
        chunks = [encode_track(conductor, end)]
        for t in self.tracks:
            ev = t.events(loop_ticks)
            assert max(e[0] for e in ev) <= end, (self.name, t.name, "event after the end")
            chunks.append(encode_track(ev, end))
        header = chunk(b"MThd", struct.pack(">HHH", 1, len(chunks), PPQ))
        return header + b"".join(chunks)


# ---------------------------------------------------------------------------------------------------
# Accompaniment figures shared by the pieces


def progression(text):
    """'G | Em | Am7 D7 | G' -> per bar a list of (beat offset, length, chord) for a 4/4 bar."""
    bars = []
    for bar in text.split("|"):
        symbols = bar.split()
        share = 4 / len(symbols)
        bars.append([(i * share, share, s) for i, s in enumerate(symbols)])
    return bars


def arpeggio(track, bars, first_bar, low, pattern, velocity, step=0.5, legato=0.95, accent=6):
    """Broken chords: `pattern` indexes the chord's ladder from its root at or above `low`."""
    for b, bar in enumerate(bars):
        for offset, length, symbol in bar:
            tones = ladder(symbol, low)
            count = int(round(length / step))
            for i in range(count):
                beat = (first_bar + b) * 4 + offset + i * step
                strong = (offset + i * step) % 2 == 0
                track.note(beat, step * legato, tones[pattern[i % len(pattern)]],
                           velocity + (accent if strong else 0))


def stabs(track, bars, first_bar, low, beats, velocity, length=0.45):
    """Short chords on the given beats of each bar (the offbeat 'pah' of a bouncy accompaniment)."""
    for b, bar in enumerate(bars):
        for beat in beats:
            symbol = next(s for o, l, s in bar if o <= beat < o + l)
            track.chord((first_bar + b) * 4 + beat, length, close_voicing(symbol, low), velocity)


def pads(track, bars, first_bar, low, velocity):
    for b, bar in enumerate(bars):
        for offset, length, symbol in bar:
            track.chord((first_bar + b) * 4 + offset, length * 0.98, close_voicing(symbol, low), velocity)


def bass(track, bars, first_bar, low, figure, velocity, legato=0.85):
    """figure: (beat, length, degree) per chord span; degrees 'R', '3', '5', '8' (octave), '-5'."""
    for b, bar in enumerate(bars):
        for offset, length, symbol in bar:
            root = root_in(symbol, low)
            intervals = chord(symbol)[1]
            degree = {"R": 0, "3": intervals[1], "5": 7, "8": 12, "-5": -5}
            scale = length / 4
            for beat, dur, d in figure:
                track.note((first_bar + b) * 4 + offset + beat * scale, dur * scale * legato,
                           root + degree[d], velocity + (6 if beat == 0 else 0))


# ---------------------------------------------------------------------------------------------------
# Music


def menu():
    """G major, 100 bpm, 16 bars: flute tune, then clarinet, over marimba and a brushed groove."""
    s = Song("Menu", 100, 16 * 4, loop=True, key=1)
    flute = s.track("Flute", 0, FLUTE, volume=92, pan=54, reverb=50)
    clarinet = s.track("Clarinet", 1, CLARINET, volume=92, pan=74, reverb=50)
    marimba = s.track("Marimba", 2, MARIMBA, volume=100, pan=44, reverb=45)
    pizz = s.track("Pizzicato", 3, PIZZICATO, volume=84, pan=84, reverb=45)
    basst = s.track("Bass", 4, ACOUSTIC_BASS, volume=100, pan=64, reverb=25)
    glock = s.track("Glockenspiel", 5, GLOCKENSPIEL, volume=127, pan=90, reverb=60)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=80, pan=64, reverb=35)

    chords = progression("G | Em | C | D | G | Em | Am7 D7 | G | "
                         "C | D | Bm | Em | C | D | Am7 | D7")
    flute.bars(0, ["B4:1 D5:1 G5:1.5 F#5:.5", "E5:1 G5:1 B4:2", "C5:1 E5:1 G5:1 E5:1",
                   "F#5:1.5 E5:.5 D5:2", "B4:1 D5:1 G5:1 A5:1", "B5:1.5 A5:.5 G5:1 E5:1",
                   "C5:1 E5:1 D5:1 F#5:1", "G5:3 r:1"], 84)
    clarinet.bars(8, ["E5:.5 F#5:.5 G5:1 E5:1 C5:1", "D5:.5 E5:.5 F#5:1 A5:2", "F#5:1 D5:1 B4:1 D5:1",
                      "E5:1 G5:1 B5:2", "G5:1 E5:1 C5:1 E5:1", "D5:1 F#5:1 A5:2",
                      "G5:1 E5:1 C5:1 A4:1", "C5:1 A4:1 F#4:1 A4:.5 C5:.5"], 80)
    # The glockenspiel answers where the tune holds a long note.
    glock.line(1 * 4 + 2.5, "G6:.5 E6:.5 B5:.5", 78)
    glock.line(3 * 4 + 2.5, "A6:.5 F#6:.5 D6:.5", 78)
    glock.line(7 * 4 + 3, "D6:.5 G6:.5", 76)
    glock.line(9 * 4 + 2.5, "A6:.5 F#6:.5 D6:.5", 74)
    glock.line(11 * 4 + 2.5, "B6:.5 G6:.5 E6:.5", 74)
    glock.line(13 * 4 + 2.5, "A6:.5 F#6:.5 D6:.5", 74)

    arpeggio(marimba, chords, 0, 50, [0, 2, 3, 4, 5, 4, 3, 2], 58)
    stabs(pizz, chords, 0, 60, [1, 3], 54)
    bass(basst, chords[:15], 0, 40, [(0, 2, "R"), (2, 2, "5")], 74)
    basst.line(15 * 4, "D3:1 C3:1 A2:1 F#2:1", 74, legato=0.85)  # walks down into G

    groove = {KICK: "x.......x.......", SIDE_STICK: "....x.......x...", MARACAS: "o.p.o.p.o.p.o.p."}
    for bar in range(16):
        drums.drums(bar * 4, groove, {"x": 62, "o": 40, "p": 30})
    for bar in (0, 8):
        drums.note(bar * 4, 2, OPEN_TRIANGLE, 44)
    drums.drums(15 * 4, {TAMBOURINE: "............x.x."}, {"x": 40})
    return s


def menu_start():
    """The title's sting: a harp run and a bright G chord, then a held D7 that Menu resolves."""
    s = Song("MenuStart", 150, 9, key=1)
    harp = s.track("Harp", 0, HARP, volume=96, pan=50, reverb=55)
    glock = s.track("Glockenspiel", 1, GLOCKENSPIEL, volume=127, pan=84, reverb=60)
    marimba = s.track("Marimba", 2, MARIMBA, volume=100, pan=44, reverb=45)
    pizz = s.track("Pizzicato", 3, PIZZICATO, volume=90, pan=84, reverb=45)
    flute = s.track("Flute", 4, FLUTE, volume=92, pan=60, reverb=55)
    basst = s.track("Bass", 5, ACOUSTIC_BASS, volume=100, reverb=25)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=80, reverb=40)

    harp.line(0, "G4:.125 A4:.125 B4:.125 C5:.125 D5:.125 E5:.125 F#5:.125 G5:.125", 54, legato=2)
    glock.line(1, "D6:.5 G6:.5 B6:.5 D7:.5", 78)
    marimba.line(1, "D5:.5 G5:.5 B5:.5 D6:.5", 74)
    # The 'ta-da' on beat 3.
    marimba.chord(3, 1, [pitch("G4"), pitch("B4"), pitch("D5")], 74)
    pizz.chord(3, 0.8, [pitch("G3"), pitch("D4"), pitch("B4")], 72)
    glock.note(3, 1, pitch("G6"), 82)
    flute.line(3, "G5:2 A5:2.5", 80, legato=1)
    basst.note(3, 1.5, pitch("G2"), 82)
    drums.note(3, 0.2, KICK, 66)
    drums.note(3, 2, OPEN_TRIANGLE, 50)
    # The held dominant, softly pulsing, so Menu's first G chord lands as the arrival.
    for beat in (4.5, 5.5, 6.5):
        pizz.chord(beat, 0.4, [pitch("D4"), pitch("F#4"), pitch("C5")], 50)
    basst.note(5, 2.4, pitch("D2"), 72)
    glock.line(5.5, "A6:.5 F#6:.5 D6:.5", 64)
    s.fade_out(7.5, 9)
    return s


def gameplay():
    """C major, 128 bpm, 24 bars: a bouncy xylophone tune, a clarinet middle and a doubled return."""
    s = Song("Gameplay", 128, 24 * 4, loop=True, key=0)
    xylo = s.track("Xylophone", 0, XYLOPHONE, volume=112, pan=52, reverb=40)
    clarinet = s.track("Clarinet", 1, CLARINET, volume=96, pan=76, reverb=45)
    marimba = s.track("Marimba", 2, MARIMBA, volume=96, pan=40, reverb=40)
    flute = s.track("Flute", 3, FLUTE, volume=80, pan=70, reverb=45)
    pizz = s.track("Pizzicato", 4, PIZZICATO, volume=84, pan=86, reverb=40)
    basst = s.track("Bass", 5, ACOUSTIC_BASS, volume=104, pan=64, reverb=20)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=84, pan=64, reverb=30)

    a_chords = "C | F | G | C | Am | F | D7 | G7"
    chords = progression(a_chords + " | F | G | Em | Am | Dm7 | G7 | C | G7 | "
                         "C | F | G | C | Am | F | G7 | G7")
    tune = ["C5:.5 E5:.5 G5:1 E5:.5 G5:.5 C6:1", "A5:.5 G5:.5 F5:.5 A5:.5 C6:1 A5:1",
            "G5:.5 F5:.5 E5:.5 D5:.5 B4:1 D5:1", "C5:.5 E5:.5 G5:.5 E5:.5 C5:1 r:1",
            "E5:.5 A5:.5 C6:1 B5:.5 A5:.5 E5:1", "F5:.5 A5:.5 C6:.5 A5:.5 F5:1 C5:1"]
    xylo.bars(0, tune + ["D5:.5 F#5:.5 A5:.5 C6:.5 B5:.5 A5:.5 F#5:1", "G5:1 D5:.5 F5:.5 B4:1 r:1"],
              80, legato=0.6)
    clarinet.bars(8, ["A4:1.5 C5:.5 F5:2", "G5:1 F5:.5 E5:.5 D5:2", "E5:1.5 G5:.5 B5:1 G5:1",
                      "A5:3 r:1", "F5:1 E5:.5 D5:.5 C5:1 A4:1", "B4:1 D5:1 F5:1 G5:1",
                      "E5:2 D5:1 C5:1", "D5:3 r:1"], 80)
    xylo.line(11 * 4 + 3, "E6:.25 C6:.25 A5:.5", 74, legato=0.6)
    xylo.line(15 * 4 + 3, "G5:.25 B5:.25 D6:.5", 74, legato=0.6)
    ending = tune + ["G5:.5 A5:.5 B5:.5 D6:.5 C6:.5 B5:.5 A5:.5 G5:.5", "F5:1 D5:.5 B4:.5 G4:1 A4:.5 B4:.5"]
    marimba.bars(16, ending, 78, legato=0.7)
    flute.bars(16, ending, 70, legato=0.7)
    arpeggio(marimba, chords[8:16], 8, 52, [0, 1, 2, 3], 56, step=0.5)

    bass(basst, chords[:23], 0, 40, [(0, 1, "R"), (1, 1, "5"), (2, 1, "8"), (3, 1, "5")], 74, legato=0.7)
    basst.line(23 * 4, "G2:1 G2:1 A2:1 B2:1", 76, legato=0.7)  # climbs back to C
    stabs(pizz, chords, 0, 60, [1, 3], 56, length=0.35)

    groove = {KICK: "x.......x.x.....", SNARE: "....s.......s...", CLOSED_HAT: "h.o.h.o.h.o.h.o."}
    vel = {"x": 66, "s": 50, "h": 42, "o": 30, "t": 56, "T": 62}
    for bar in range(23):
        drums.drums(bar * 4, groove, vel)
    drums.drums(23 * 4, {KICK: "x.......", SNARE: "....s...", CLOSED_HAT: "h.o.h.o.",
                         HIGH_TOM: "........t.t.....", HIGH_MID_TOM: "............t...",
                         MID_TOM: ".............t..", LOW_TOM: "..............T."}, vel)
    for bar in (0, 8, 16):
        drums.note(bar * 4, 2, SPLASH, 40)
    return s


def puzzle():
    """F major, 96 bpm, 16 bars: celesta then flute over harp, with a vibraphone cushion."""
    s = Song("Puzzle", 96, 16 * 4, loop=True, key=-1)
    celesta = s.track("Celesta", 0, CELESTA, volume=100, pan=56, reverb=60)
    flute = s.track("Flute", 1, FLUTE, volume=88, pan=72, reverb=55)
    harp = s.track("Harp", 2, HARP, volume=92, pan=42, reverb=55)
    vibes = s.track("Vibraphone", 3, VIBRAPHONE, volume=70, pan=84, reverb=60)
    basst = s.track("Bass", 4, ACOUSTIC_BASS, volume=96, reverb=25)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=84, reverb=40)

    chords = progression("F | Dm | Bb | C | F | Am | Bb | C | "
                         "Dm | Am | Bb | F | Gm7 | C | Bbmaj7 | Csus4 C")
    celesta.bars(0, ["C5:1 F5:1 A5:1.5 G5:.5", "F5:1 D5:1 A4:2", "D5:1 F5:1 Bb5:1.5 A5:.5",
                     "G5:1 E5:1 C5:2", "C5:1 F5:1 A5:1 C6:1", "C6:1.5 A5:.5 E5:2",
                     "D5:1 F5:1 Bb5:1 A5:.5 G5:.5", "G5:2 E5:1 r:1"], 82)
    flute.bars(8, ["A5:2 F5:1 D5:1", "E5:2 C5:1 A4:1", "Bb4:1 D5:1 F5:1 A5:1", "A5:1.5 G5:.5 F5:2",
                   "G5:1 Bb5:1 A5:1 G5:1", "E5:1 G5:1 C6:2", "D6:1.5 C6:.5 A5:1 F5:1",
                   "G5:2 E5:.5 F5:.5 E5:.5 D5:.5"], 76)
    celesta.line(9 * 4 + 2, "E6:.5 C6:.5 A5:1", 60)  # answers the flute
    celesta.line(11 * 4 + 2, "A6:.5 F6:.5 C6:1", 60)

    arpeggio(harp, chords, 0, 48, [0, 1, 2, 3, 4, 3, 2, 1], 50)
    pads(vibes, chords[8:], 8, 60, 44)
    bass(basst, chords[:15], 0, 40, [(0, 2, "R"), (2, 2, "5")], 66, legato=0.92)
    basst.line(15 * 4, "C3:2 C3:1 E3:1", 66, legato=0.9)  # steps up into F

    for bar in range(16):
        drums.drums(bar * 4, {KICK: "k...............", MARACAS: "..o...o...o...o."}, {"k": 44, "o": 32})
    for bar in (0, 8):
        drums.note(bar * 4, 2, OPEN_TRIANGLE, 38)
    return s


def cinematica():
    """D major, 80 bpm, 12 bars (36 s): a storybook opening that settles on a final chord."""
    s = Song("Cinematica", 80, 12 * 4, key=2)
    flute = s.track("Flute", 0, FLUTE, volume=92, pan=58, reverb=65)
    clarinet = s.track("Clarinet", 1, CLARINET, volume=84, pan=76, reverb=65)
    celesta = s.track("Celesta", 2, CELESTA, volume=112, pan=46, reverb=70)
    harp = s.track("Harp", 3, HARP, volume=92, pan=38, reverb=65)
    strings = s.track("Strings", 4, SLOW_STRINGS, volume=84, pan=70, reverb=70)
    glock = s.track("Glockenspiel", 5, GLOCKENSPIEL, volume=127, pan=92, reverb=75)
    basst = s.track("Bass", 6, ACOUSTIC_BASS, volume=84, reverb=35)

    chords = progression("D | G | D | Bm | G | A | G | D | Em | A7 | G A | D")
    # Intro: a celesta twinkle and a harp sweep over slowly rising strings.
    for bar, symbol in ((0, "D"), (1, "G")):
        tones = ladder(symbol, 69)
        for i, idx in enumerate([0, 2, 1, 2, 3, 2, 1, 2]):
            celesta.note(bar * 4 + i * 0.5, 0.5, tones[idx], 62 + (6 if i % 4 == 0 else 0))
    harp.line(0, " ".join(n + ":.125" for n in "D4 E4 F#4 A4 B4 D5 E5 F#5".split()), 50, legato=3)
    strings.control(0, 11, 40)
    for i in range(1, 9):
        strings.control(i * 0.5, 11, 40 + i * 10)
    flute.bars(2, ["F#5:1.5 E5:.5 D5:1 A5:1", "B5:1.5 A5:.5 F#5:2", "G5:1 B5:1 D6:1 B5:1", "A5:3 r:1",
                   "B5:1.5 A5:.5 G5:1 D5:1", "F#5:1.5 G5:.5 A5:2", "G5:1 F#5:1 E5:1 B4:1",
                   "C#5:1 E5:1 G5:1 E5:1", "B5:2 C#6:2", "D6:4"], 80)
    celesta.line(5 * 4 + 3, "C#6:.25 E6:.25 A6:.5", 62)
    clarinet.bars(6, ["B4:2 D5:2", "A4:2 F#4:2", "G4:2 B4:2", "A4:2 G4:2", "G4:2 A4:2", "F#4:4"], 66)
    arpeggio(harp, chords[2:11], 2, 50, [0, 1, 2, 3, 4, 3, 2, 1], 48)
    harp.line(11 * 4, " ".join(n + ":.125" for n in "D4 F#4 A4 D5 F#5 A5 D6 F#6".split()), 50, legato=4)
    pads(strings, chords, 0, 57, 50)
    bass(basst, chords[2:], 2, 38, [(0, 4, "R")], 60, legato=0.95)
    glock.line(11 * 4 + 1, "A6:.5 F#6:.5 D6:.5 A5:.5 D6:1", 66)
    s.fade_out(11 * 4 + 1, 12 * 4)  # the last bar dies away rather than stopping
    return s


def fanfarria_corta():
    """C major, 120 bpm, 2.5 s: 'ta-ta-ta TAA ta TAAA' on trumpet and horns."""
    s = Song("FanfarriaCorta", 120, 6, key=0)
    trumpet = s.track("Trumpet", 0, TRUMPET, volume=108, pan=58, reverb=50)
    horns = s.track("Horns", 1, FRENCH_HORNS, volume=68, pan=74, reverb=50)
    strings = s.track("Strings", 2, STRINGS, volume=46, pan=44, reverb=55)
    glock = s.track("Glockenspiel", 3, GLOCKENSPIEL, volume=127, pan=88, reverb=60)
    timpani = s.track("Timpani", 4, TIMPANI, volume=80, reverb=45)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=76, reverb=45)

    t3 = 1 / 3
    trumpet.line(0, f"G4:{t3} G4:{t3} G4:{t3} C5:.75! G4:.25 G5:2.5!", 90, legato=0.85)
    horns.line(0, f"E4:{t3} E4:{t3} E4:{t3} G4:.75 E4:.25 E4+G4+C5:2.5", 70, legato=0.85)
    strings.chord(2, 2.3, [pitch(n) for n in ("C4", "E4", "G4", "C5")], 64)
    glock.line(2, "C6:.25 E6:.25 G6:.25 C7:1.25", 78)
    timpani.line(1, "C3:1 C3:.25 G2:.25 C3:1.5!", 70)
    drums.note(2, 0.2, KICK, 64)
    drums.note(2, 2.5, SPLASH, 46)
    drums.note(2, 2.5, OPEN_TRIANGLE, 50)
    s.fade_out(4, 6)
    return s


FANFARRIA_BPM, FANFARRIA_BEATS = 150, 12


def fanfarria():
    """G major, 150 bpm, 3 bars: exactly 4.8 s, the time the transformation scene waits for it."""
    s = Song("Fanfarria", FANFARRIA_BPM, FANFARRIA_BEATS, key=1)
    trumpet = s.track("Trumpet", 0, TRUMPET, volume=108, pan=58, reverb=50)
    horns = s.track("Horns", 1, FRENCH_HORNS, volume=68, pan=74, reverb=50)
    strings = s.track("Strings", 2, STRINGS, volume=46, pan=44, reverb=55)
    glock = s.track("Glockenspiel", 3, GLOCKENSPIEL, volume=127, pan=88, reverb=60)
    marimba = s.track("Marimba", 4, MARIMBA, volume=92, pan=36, reverb=45)
    timpani = s.track("Timpani", 5, TIMPANI, volume=80, reverb=45)
    basst = s.track("Bass", 6, ACOUSTIC_BASS, volume=86, reverb=25)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=76, reverb=45)

    t3 = 1 / 3
    trumpet.bars(0, [f"G4:{t3} B4:{t3} D5:{t3} G5:1! D5:.5 G5:.5 B5:1", "C6:1 B5:.5 A5:.5 A5:1 F#5:.5 A5:.5"],
                 90, legato=0.85)
    trumpet.note(8, 3, pitch("G5"), 98)
    horns.bars(0, [f"D4:{t3} G4:{t3} B4:{t3} B4:1 B4:.5 D5:.5 D5:1", "E5:1 D5:.5 C5:.5 C5:1 A4:.5 C5:.5"],
               70, legato=0.85)
    horns.chord(8, 3, [pitch("G4"), pitch("B4"), pitch("D5")], 76)
    chords = progression("G | C D | G")
    pads(strings, chords[:2], 0, 55, 56)
    strings.chord(8, 3, [pitch(n) for n in ("G3", "D4", "G4", "B4")], 68)
    stabs(marimba, chords[:2], 0, 62, [0, 1, 2, 3], 58, length=0.4)
    glock.line(8, "D6:.25 G6:.25 B6:.25 D7:1.75", 76)
    bass(basst, chords[:2], 0, 40, [(0, 1, "R"), (1, 1, "5"), (2, 1, "R"), (3, 1, "5")], 74)
    basst.note(8, 3, pitch("G2"), 82)
    timpani.line(0, "G2:1! D2:1 G2:1 D2:1", 66)
    timpani.line(6, "D2:.25 D2:.25 D2:.25 D2:.25 D2:.25 D2:.25 D2:.25 D2:.25", 54, legato=0.9)
    timpani.note(8, 2, pitch("G2"), 80)
    drums.note(8, 0.2, KICK, 66)
    drums.note(8, 3, SPLASH, 48)
    drums.note(8, 3, OPEN_TRIANGLE, 50)
    s.fade_out(10, 12)
    return s


def solo_percusion():
    """150 bpm, 4 bars (6.4 s): hand drums and shakers; the fourth bar rolls back to the first."""
    s = Song("SoloPercusion", 150, 16, loop=True)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=127, reverb=35)
    groove = {KICK: "k.......k.......", LOW_CONGA: "c.....c.........", OPEN_CONGA: "......o.....o.o.",
              MUTE_CONGA: "..m.......m.....", HI_BONGO: "...b...b...b...b",
              MARACAS: "s.t.s.t.s.t.s.t.", TAMBOURINE: "....a.......a..."}
    vel = {"k": 70, "c": 70, "o": 66, "m": 62, "b": 58, "s": 52, "t": 40, "a": 52,
           "B": 66, "C": 76}
    for bar in range(3):
        drums.drums(bar * 4, groove, vel)
    drums.note(0, 1.5, OPEN_TRIANGLE, 56)
    drums.drums(12, {KICK: "k.......k.......", MARACAS: "s.t.s.t.s.t.s.t.",
                     HI_BONGO: "b.b.b.bbB.B.....", LOW_BONGO: "........B.B.....",
                     OPEN_CONGA: "............C.C.", LOW_CONGA: ".............C.C"}, vel)
    return s


# ---------------------------------------------------------------------------------------------------
# Effect phrases


def effect(name, beats, bpm=120):
    """A one-shot phrase; `beats` leaves room for its ring, which finish_effects fades at the end."""
    return Song(name, bpm, beats)


def finish_effects(songs):
    for s in songs:
        if not s.loop:
            s.fade_out(s.beats - 0.75, s.beats)
    return songs


def acierto(variant):
    """A happy rising arpeggio; three colours so repeated right answers do not tire the ear."""
    s = effect(f"acierto{variant}", 3)
    if variant == 1:
        mar = s.track("Marimba", 0, MARIMBA, volume=110, pan=56, reverb=40)
        glock = s.track("Glockenspiel", 1, GLOCKENSPIEL, volume=127, pan=72, reverb=50)
        mar.line(0, "C5:.125 E5:.125 G5:.125 C6:1.125", 84)
        glock.line(0, "C6:.125 E6:.125 G6:.125 C7:1.125", 82)
    elif variant == 2:
        cel = s.track("Celesta", 0, CELESTA, volume=127, pan=56, reverb=45)
        xylo = s.track("Xylophone", 1, XYLOPHONE, volume=92, pan=72, reverb=40)
        t6 = 1 / 6
        cel.line(0, f"G5:{t6} B5:{t6} D6:{t6} G6:1.5", 92)
        xylo.line(0, f"G5:{t6} B5:{t6} D6:{t6} G6:.5", 70, legato=0.7)
    else:
        harp = s.track("Harp", 0, HARP, volume=80, pan=52, reverb=45)
        glock = s.track("Glockenspiel", 1, GLOCKENSPIEL, volume=127, pan=76, reverb=50)
        mar = s.track("Marimba", 2, MARIMBA, volume=100, pan=64, reverb=40)
        harp.line(0, "F5:.125 A5:.125 C6:.125", 72, legato=2)
        harp.note(0.375, 1.2, pitch("F6"), 72)
        mar.line(0, "F4:.125 A4:.125 C5:.125 F5:1.125", 66)
        glock.line(0.375, "F6:.25 A6:1.0", 78)
    return s


def error():
    """A soft 'oh-oh': two falling woody notes, the second sagging a little. Friendly, never a buzzer."""
    s = effect("error", 2)
    mar = s.track("Marimba", 0, MARIMBA, volume=127, pan=60, reverb=35)
    clar = s.track("Clarinet", 1, CLARINET, volume=112, pan=68, reverb=35)
    mar.line(0, "A4:.3 F4:.7", 90)
    clar.line(0, "A4:.3 F4:.7", 74, legato=0.85)
    for i in range(7):  # a gentle sag of up to a quarter tone under the second note
        clar.bend(0.4 + i * 0.07, -int(i * 1024 / 6))
    clar.bend(1.4, 0)
    return s


def letra():
    """A bright little 'bling' for a letter picked up, placed or chosen."""
    s = effect("letra", 2)
    cel = s.track("Celesta", 0, CELESTA, volume=110, pan=58, reverb=45)
    glock = s.track("Glockenspiel", 1, GLOCKENSPIEL, volume=127, pan=72, reverb=50)
    cel.line(0, "B5:.125 E6:.625", 84)
    glock.line(0, "B5:.125 E6:.625", 78)
    return s


def estrella():
    """A star: a quick sparkling run up the pentatonic scale and a twinkle coming back down."""
    s = effect("estrella", 3.5)
    cel = s.track("Celesta", 0, CELESTA, volume=110, pan=50, reverb=60)
    glock = s.track("Glockenspiel", 1, GLOCKENSPIEL, volume=127, pan=78, reverb=65)
    run = " ".join(n + ":.0625" for n in "C6 D6 E6 G6 A6 C7".split())
    cel.line(0, run + " E7:.625", 80, legato=1.5)
    glock.line(0.375, "E7:.5 C7:.25? A6:.25? E6:.75?", 80)
    return s


def puerta_magica():
    """The final door opening: a harp sweep, strings swelling and a glockenspiel twinkle."""
    s = effect("puertaMagica", 6)
    harp = s.track("Harp", 0, HARP, volume=104, pan=46, reverb=65)
    strings = s.track("Strings", 1, SLOW_STRINGS, volume=96, pan=70, reverb=70)
    cel = s.track("Celesta", 2, CELESTA, volume=100, pan=60, reverb=70)
    glock = s.track("Glockenspiel", 3, GLOCKENSPIEL, volume=127, pan=86, reverb=75)
    harp.line(0, " ".join(n + ":.125" for n in "C4 D4 E4 G4 A4 C5 D5 E5 G5 A5 C6 D6".split()), 62, legato=4)
    strings.chord(0.5, 4, [pitch(n) for n in ("C4", "E4", "G4", "C5")], 60)
    cel.line(1.5, "E6:.5 G6:.5 C7:1.5", 68)
    glock.line(2.5, "G6:.25 C7:.25 E7:1.25?", 76)
    for i in range(6):  # fade the strings over the last beats
        strings.control(3 + i * 0.25, 11, 127 - i * 18)
    return s


def pasos():
    """Four soft footsteps, for a character walking in or out of the house."""
    s = effect("pasos", 2.5)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=127, reverb=30)
    drums.drums(0, {LOW_WOODBLOCK: "x.x.", LOW_BONGO: ".y.y"}, {"x": 70, "y": 64}, step=0.5)
    return s


def bloqueado():
    """'Not yet': two soft, low, repeated marimba notes for a locked character."""
    s = effect("bloqueado", 2)
    mar = s.track("Marimba", 0, MARIMBA, volume=127, pan=60, reverb=35)
    pizz = s.track("Pizzicato", 1, PIZZICATO, volume=100, pan=68, reverb=35)
    mar.line(0, "D4+F4:.25 r:.125 D4+F4:.5", 80)
    pizz.line(0, "D3:.25 r:.125 D3:.5", 66)
    return s


def correr():
    """The running patter, a loop of light hand-drum steps (150 bpm, one bar of 4/4)."""
    s = Song("correr", 150, 4, loop=True)
    drums = s.track("Drums", DRUM_CHANNEL, STANDARD_KIT, volume=120, reverb=25)
    drums.drums(0, {LOW_BONGO: "x...x...x...x...", HI_BONGO: "..y...y...y...y.",
                    CABASA: "..s...s...s...s."}, {"x": 70, "y": 60, "s": 40}, length=0.15)
    return s


MUSIC = [menu(), menu_start(), gameplay(), puzzle(), cinematica(), fanfarria_corta(), fanfarria(),
         solo_percusion()]
EFFECTS = finish_effects([acierto(1), acierto(2), acierto(3), error(), letra(), estrella(), puerta_magica(),
                          pasos(), bloqueado(), correr()])


def midi_entry(folder, song, gain):
    return {"midi": f"Audio/{folder}/{song.name}.mid", "loop": song.loop, "gain": gain}


def synth_entry(recipe, pitch_factor, gain):
    return {"synth": recipe, "pitch": pitch_factor, "gain": gain}


def manifest():
    """Sound name -> how to make it. Names are the ones the game's scenes register and play."""
    m = {s.name: s for s in MUSIC}
    e = {s.name: s for s in EFFECTS}
    return {
        "Cinematica": midi_entry("Music", m["Cinematica"], 0.8),
        "MenuStart": midi_entry("Music", m["MenuStart"], 0.8),
        "Menu": midi_entry("Music", m["Menu"], 0.8),
        "Gameplay": midi_entry("Music", m["Gameplay"], 0.75),
        "FanfarriaCorta": midi_entry("Music", m["FanfarriaCorta"], 0.7),
        "Fanfarria": midi_entry("Music", m["Fanfarria"], 0.7),
        "SoloPercusion": midi_entry("Music", m["SoloPercusion"], 0.8),
        "Puzzle": midi_entry("Music", m["Puzzle"], 0.8),
        "acierto": {"clips": [midi_entry("Effects", e[f"acierto{i}"], 0.85) for i in (1, 2, 3)]},
        "error": midi_entry("Effects", e["error"], 0.85),
        "letra": midi_entry("Effects", e["letra"], 0.8),
        "estrella": midi_entry("Effects", e["estrella"], 0.8),
        "globo": {"clips": [synth_entry("pop", 1.0, 0.8), synth_entry("pop", 1.12, 0.8),
                            synth_entry("pop", 0.9, 0.8)]},
        "golpe": synth_entry("thud", 1.0, 0.8),
        "derrape": synth_entry("swish", 0.85, 0.7),
        "acelerar": synth_entry("whoosh", 1.25, 0.7),
        "caldero": synth_entry("bubbling", 1.0, 0.6),
        "correr": midi_entry("Effects", e["correr"], 0.6),
        "superman": synth_entry("wind", 1.0, 0.25),
        "skate": synth_entry("rumble", 1.2, 0.3),
        # The menu's animations.
        "puerta": synth_entry("click", 0.75, 0.6),
        "puertaMagica": midi_entry("Effects", e["puertaMagica"], 0.85),
        "pasos": midi_entry("Effects", e["pasos"], 0.7),
        "salto": synth_entry("boing", 1.0, 0.7),
        "magia": synth_entry("sparkle", 1.0, 0.7),
        "deslizar": synth_entry("swish", 1.1, 0.6),
        "aparecer": synth_entry("pop", 1.3, 0.6),
        "campanilla": synth_entry("chime", 1.0, 0.7),
        "bloqueado": midi_entry("Effects", e["bloqueado"], 0.8),
    }


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Audio"))
    parser.add_argument("--audition", help="also write every loop played twice into this folder")
    args = parser.parse_args()

    for folder, songs in (("Music", MUSIC), ("Effects", EFFECTS)):
        for song in songs:
            write(os.path.join(args.out, folder, song.name + ".mid"), song.smf())
            print(f"{folder}/{song.name}.mid  {song.seconds():.3f} s{'  loop' if song.loop else ''}")
            if args.audition and song.loop:
                write(os.path.join(args.audition, song.name + "-x2.mid"), song.repeated(2).smf())
    text = json.dumps(manifest(), indent=2, ensure_ascii=False) + "\n"
    write(os.path.join(args.out, "sounds.json"), text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
