#!/usr/bin/env python3
# Abracadino — picture-word coverage report per language and letter.
"""Shows how the picture words fall under the letters of each language.

The game names every picture word in the interface language, files it under
the first letter of that name (lower-cased, accents dropped except in
Russian) and tops up every letter with 3 words or fewer by the words that
merely contain it. This report does the same filing for all eight languages
so that gaps can be seen before they reach a child.

Usage: picture_coverage.py [--list TSV] [--strings XML] [--quiet]

Exit status: 0 when every letter of every language has a picture, 1 when a
letter ends with none, 2 when the data files are malformed.
"""

import argparse
import sys
import unicodedata
import xml.etree.ElementTree as ET
from pathlib import Path

LANGUAGES = ["es", "en", "fr", "pt", "it", "de", "sv", "ru"]
LATIN = "abcdefghijklmnopqrstuvwxyz"
CYRILLIC = "аэыоуяеиёюбвгджзйклмнпрстфхцчшщь"
DIGITS = {str(d) for d in range(1, 10)}
RARE_LIMIT = 3  # a letter with this many own words or fewer gets topped up
# Different words of one letter that one game asks for: the initials game shows up to three in a
# game without mistakes, the tracing game one per card (two).
WORDS_ONE_GAME_ASKS = 3

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_LIST = ROOT / "assets" / "Pictures" / "LetterImageList.tsv"
# The localisation file that holds the words' translations.
DEFAULT_STRINGS = [
    ROOT / "assets" / "Idiomas" / "LanguagesXML.xml",
]
LIST_HEADER = ["Name", "Image", "Area", "palabraSencilla"]


def remove_diacritics(text, language):
    """Drops combining marks, as the game does, except for Russian (й, ё)."""
    if language == "ru":
        return text
    decomposed = unicodedata.normalize("NFD", text)
    kept = "".join(c for c in decomposed if unicodedata.category(c) != "Mn")
    return unicodedata.normalize("NFC", kept)


def read_list(path, problems):
    """Returns the picture words' Names in file order."""
    names = []
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != LIST_HEADER:
        problems.append(f"{path}: first line must be {'|'.join(LIST_HEADER)}")
        return names
    for number, line in enumerate(lines[1:], start=2):
        cells = line.split("\t")
        if len(cells) != len(LIST_HEADER):
            problems.append(f"{path}:{number}: {len(cells)} columns instead of {len(LIST_HEADER)}")
            continue
        name, image, _area, simple = cells
        if not name:
            problems.append(f"{path}:{number}: empty Name")
            continue
        if simple not in ("0", "1"):
            problems.append(f"{path}:{number}: palabraSencilla must be 0 or 1")
        if name in DIGITS:
            if image != f"apples:{name}":
                problems.append(f"{path}:{number}: digit {name} should show apples:{name}")
        elif not image.startswith("emoji:") or len(image) == len("emoji:"):
            problems.append(f"{path}:{number}: Image must be emoji:<glyph>")
        if name in names:
            problems.append(f"{path}:{number}: repeated Name {name!r}")
            continue
        names.append(name)
    return names


def read_strings(path, problems):
    """Returns Spanish source -> {language: text}, the first entry winning."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        problems.append(f"{path}: not well-formed XML: {error}")
        return {}
    if root.tag != "Cadenas":
        problems.append(f"{path}: root element is {root.tag!r}, not 'Cadenas'")
    strings = {}
    for entry in root.iter("Cadena"):
        source = entry.get("es")
        if source is None:
            problems.append(f"{path}: a Cadena without 'es'")
            continue
        if source in strings:
            problems.append(f"{path}: repeated Cadena {source!r} (the first one is used)")
            continue
        strings[source] = {lang: entry.get(lang) for lang in LANGUAGES if entry.get(lang) is not None}
    return strings


def localize(name, language, strings):
    if language == "es":
        return name
    return strings.get(name, {}).get(language, name)


def file_by_initial(names, language, strings):
    """Files the words as the game does; returns (letters, rare, strays)."""
    alphabet = CYRILLIC if language == "ru" else LATIN
    own = {}
    for name in names:
        shown = localize(name, language, strings)
        initial = remove_diacritics(shown.lower(), language)[:1]
        own.setdefault(initial, []).append(name)
    letters = {}
    rare = []
    for letter in alphabet:
        filed = list(own.get(letter, []))
        topped = []
        if len(filed) <= RARE_LIMIT:
            for name in names:
                shown = name if name in DIGITS else localize(name, language, strings)
                if name not in filed and name not in topped and letter in remove_diacritics(shown, language):
                    topped.append(name)
            if topped:
                rare.append(letter)
        shown_words = [localize(n, language, strings) for n in filed]
        letters[letter] = (shown_words, [n if n in DIGITS else localize(n, language, strings) for n in topped])
    # Words whose initial is no letter of the alphabet can only appear as top-ups.
    strays = sorted(localize(n, language, strings) for initial, ns in own.items()
                    if initial not in alphabet and initial not in DIGITS for n in ns)
    return letters, rare, strays


def check_translations(names, strings, problems):
    for name in names:
        if name in DIGITS:
            continue
        entry = strings.get(name)
        if entry is None:
            problems.append(f"no Cadena for {name!r}")
            continue
        for lang in LANGUAGES:
            if not entry.get(lang, "").strip():
                problems.append(f"Cadena {name!r} has no {lang} text")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list", type=Path, default=DEFAULT_LIST, help="picture-word TSV")
    parser.add_argument("--strings", type=Path, help="localisation XML (fragment or merged file)")
    parser.add_argument("--quiet", action="store_true", help="only the summary per language")
    args = parser.parse_args()

    strings_path = args.strings or next((p for p in DEFAULT_STRINGS if p.exists()), DEFAULT_STRINGS[0])
    problems = []
    names = read_list(args.list, problems)
    strings = read_strings(strings_path, problems)
    check_translations(names, strings, problems)

    print(f"{len(names)} picture words ({len([n for n in names if n not in DIGITS])} words, "
          f"{len([n for n in names if n in DIGITS])} digits) from {args.list} and {strings_path}")
    empty_total = 0
    summary = []
    for language in LANGUAGES:
        letters, rare, strays = file_by_initial(names, language, strings)
        empty = [l for l, (words, topped) in letters.items() if not words and not topped]
        thin = [l for l, (words, topped) in letters.items() if 0 < len(words) + len(topped) <= RARE_LIMIT]
        few_own = [l for l, (words, _) in letters.items() if len(words) <= RARE_LIMIT]
        short = [f"{l}({len(words) + len(topped)})" for l, (words, topped) in letters.items()
                 if len(words) + len(topped) < WORDS_ONE_GAME_ASKS]
        empty_total += len(empty)
        if not args.quiet:
            print(f"\n== {language} ==")
            for letter, (words, topped) in letters.items():
                line = f"  {letter}  {len(words):3d} own"
                if len(words) <= RARE_LIMIT:
                    line += (f"  rare, {len(words) + len(topped)} after top-up"
                             f"  own: {', '.join(words) or '-'}  top-up: {', '.join(topped) or '-'}")
                    if not words and not topped:
                        line += "  NO PICTURE"
                print(line)
            if strays:
                print(f"  filed under no letter: {', '.join(strays)}")
        summary.append(f"{language}: {RARE_LIMIT} or fewer own words: {' '.join(few_own) or '-'}"
                       f" (topped up: {' '.join(rare) or '-'}); {RARE_LIMIT} or fewer after top-up:"
                       f" {' '.join(thin) or '-'}; fewer than one game asks ({WORDS_ONE_GAME_ASKS}):"
                       f" {' '.join(short) or '-'}; no picture: {' '.join(empty) or '-'}")

    print("\nSummary")
    for line in summary:
        print("  " + line)
    for problem in problems:
        print("problem: " + problem, file=sys.stderr)
    if problems:
        return 2
    return 1 if empty_total else 0


if __name__ == "__main__":
    sys.exit(main())
