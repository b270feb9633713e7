#!/usr/bin/env python3
"""Builds the evaluation set for automatic code page recognition from real text installed
by Debian packages: the translated messages of the gettext catalogues (.mo) under
/usr/share/locale and the translated manual pages under /usr/share/man/<language>.

Every language's text is cut into windows of 64 to 10000 bytes (sizes log-uniform, so
short windows are well represented) and encoded in each of the language's legacy
encodings and in UTF-8/UTF-16 without a byte-order mark. Windows start at a message and
end at a character boundary.

Usage: make-detection-set.py OUTPUT [WINDOWS_PER_ENCODING] [SEED] [MIN_BYTES MAX_BYTES]
Writes OUTPUT (records for detection-eval) and prints which packages the text came from.

Record: one header line "language encoding accepted-pages auto-select-page\\n", then the
window's bytes and the window's text in UTF-8, each after its length as 4 bytes
little-endian.
"""
import gettext
import gzip
import math
import random
import re
import struct
import subprocess
import sys
from pathlib import Path

# language: (catalogue folders, manual page folder or None, Auto-Select entry or 0)
LANGUAGES = {
    "ja": (["ja"], "ja", 50932),
    "zh_CN": (["zh_CN"], "zh_CN", 50936),
    "zh_TW": (["zh_TW"], "zh_TW", 50950),
    "ko": (["ko"], "ko", 50949),
    "ru": (["ru"], "ru", 51251),
    "uk": (["uk"], "uk", 51251),
    "el": (["el"], None, 51253),
    "ar": (["ar"], None, 51256),
    "he": (["he"], None, 0),
    "th": (["th"], None, 0),
    "de": (["de"], "de", 0),
    "fr": (["fr"], "fr", 0),
    "es": (["es"], "es", 0),
    "pl": (["pl"], "pl", 0),
    "cs": (["cs"], "cs", 0),
    "tr": (["tr"], "tr", 0),
}

# (language, Python codec, a name for the report, the pages that read it right).
# "utf-16le-cjk" is UTF-16 of text whose ASCII characters were dropped: a paragraph of kana
# and kanji without a line break, so without a single NUL byte.
ENCODINGS = [
    ("ja", "cp932", "cp932", [932]),
    ("ja", "euc_jp", "euc-jp", [51932, 20932]),
    ("ja", "iso2022_jp", "iso-2022-jp", [50220, 50221, 50222]),
    ("ja", "utf-8", "utf-8", [65001]),
    ("ja", "utf-16-le", "utf-16le", [1200]),
    ("ja", "utf-16-be", "utf-16be", [1201]),
    ("ja", "utf-16-le", "utf-16le-cjk", [1200]),
    ("ja", "utf-16-be", "utf-16be-cjk", [1201]),
    ("zh_CN", "gbk", "gbk", [936, 54936]),
    ("zh_CN", "gb18030", "gb18030", [54936]),
    ("zh_CN", "hz", "hz", [52936]),
    ("zh_CN", "utf-8", "utf-8", [65001]),
    ("zh_CN", "utf-16-le", "utf-16le-cjk", [1200]),
    ("zh_TW", "cp950", "big5", [950]),
    ("zh_TW", "utf-8", "utf-8", [65001]),
    ("ko", "cp949", "cp949", [949]),
    ("ko", "euc_kr", "euc-kr", [51949, 949]),
    ("ko", "utf-16-le", "utf-16le", [1200]),
    ("ru", "cp1251", "cp1251", [1251]),
    ("ru", "koi8_r", "koi8-r", [20866, 21866]),
    ("ru", "cp866", "cp866", [866]),
    ("ru", "iso8859_5", "iso-8859-5", [28595]),
    ("ru", "utf-8", "utf-8", [65001]),
    ("uk", "cp1251", "cp1251", [1251]),
    ("uk", "koi8_u", "koi8-u", [21866]),
    ("el", "cp1253", "cp1253", [1253]),
    ("el", "iso8859_7", "iso-8859-7", [28597]),
    ("ar", "cp1256", "cp1256", [1256]),
    ("ar", "iso8859_6", "iso-8859-6", [28596, 708]),
    ("he", "cp1255", "cp1255", [1255]),
    ("he", "iso8859_8", "iso-8859-8", [28598, 38598]),
    ("th", "cp874", "cp874", [874]),
    ("de", "cp1252", "cp1252", [1252]),
    ("de", "latin_1", "iso-8859-1", [28591, 1252]),
    ("fr", "cp1252", "cp1252", [1252]),
    ("fr", "iso8859_15", "iso-8859-15", [28605]),
    ("es", "cp1252", "cp1252", [1252]),
    ("es", "utf-8", "utf-8", [65001]),
    ("pl", "cp1250", "cp1250", [1250]),
    ("pl", "iso8859_2", "iso-8859-2", [28592]),
    ("cs", "cp1250", "cp1250", [1250]),
    ("cs", "iso8859_2", "iso-8859-2", [28592]),
    ("tr", "cp1254", "cp1254", [1254]),
    ("tr", "iso8859_9", "iso-8859-9", [28599]),
]

MIN_BYTES = 64
MAX_BYTES = 10000
ROFF_REQUEST = re.compile(r"^[.'][A-Za-z\\]")
ROFF_ESCAPE = re.compile(r"\\f(\[[^]]*\]|\(..|.)|\\s[-+]?\d+|\\[&|^%]|\\\*\(..|\\\*.")


def catalogue_messages(path):
    try:
        with open(path, "rb") as stream:
            catalogue = gettext.GNUTranslations(stream)._catalog  # noqa: SLF001
    except Exception:  # a catalogue in another encoding or damaged: not our text
        return []
    out = []
    for key, value in catalogue.items():
        if key in ("", ("", 0)) or not isinstance(value, str):
            continue
        value = value.strip()
        if value and value != (key if isinstance(key, str) else key[0]):
            out.append(value)
    return out


def manual_page_lines(path):
    try:
        text = gzip.decompress(path.read_bytes()).decode("utf-8")
    except Exception:
        return []
    lines = []
    for line in text.splitlines():
        if ROFF_REQUEST.match(line) or line.startswith('.\\"'):
            continue
        line = ROFF_ESCAPE.sub("", line).replace("\\-", "-").replace("\\e", "\\").strip()
        if line:
            lines.append(line)
    return lines


def language_sources(language):
    folders, man_folder, _ = LANGUAGES[language]
    files = []
    for folder in folders:
        files += sorted(Path("/usr/share/locale", folder, "LC_MESSAGES").glob("*.mo"))
    if man_folder:
        files += sorted(Path("/usr/share/man", man_folder).glob("man*/*.gz"))
    return files


def language_messages(files):
    messages = []
    for path in files:
        if path.suffix == ".mo":
            messages += catalogue_messages(path)
        else:
            messages += manual_page_lines(path)
    return messages


def owning_packages(files):
    packages = set()
    for start in range(0, len(files), 200):
        chunk = [str(f) for f in files[start:start + 200]]
        result = subprocess.run(["dpkg", "-S", *chunk], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            packages.update(p.strip() for p in line.split(":")[0].split(","))
    return packages


def encodable(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeError:
        return False


def cut_window(text, codec, limit):
    """The longest prefix of `text` whose encoding is at most `limit` bytes (at least
    MIN_BYTES)."""
    low, high = 0, len(text)
    while low < high:
        middle = (low + high + 1) // 2
        if len(text[:middle].encode(codec)) <= limit:
            low = middle
        else:
            high = middle - 1
    while low < len(text) and len(text[:low].encode(codec)) < MIN_BYTES:
        low += 1
    return text[:low]


def main():
    output = Path(sys.argv[1])
    per_encoding = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 9)
    global MIN_BYTES, MAX_BYTES
    if len(sys.argv) > 5:
        MIN_BYTES, MAX_BYTES = int(sys.argv[4]), int(sys.argv[5])
    records = 0
    all_files = []
    with open(output, "wb") as out:
        for language in LANGUAGES:
            files = language_sources(language)
            all_files += files
            messages = language_messages(files)
            auto_select = LANGUAGES[language][2]
            for lang, codec, name, pages in ENCODINGS:
                if lang != language:
                    continue
                strip_ascii = name.endswith("-cjk")
                usable = [m for m in messages if encodable(m, codec)]
                if strip_ascii:
                    usable = ["".join(c for c in m if ord(c) >= 0x80) for m in usable]
                    usable = [m for m in usable if m]
                if len(usable) < 50:
                    print(f"skipped {language} {name}: {len(usable)} messages", file=sys.stderr)
                    continue
                separator = "" if strip_ascii else "\n"
                for _ in range(per_encoding):
                    limit = int(math.exp(rng.uniform(math.log(MIN_BYTES), math.log(MAX_BYTES))))
                    start = rng.randrange(len(usable))
                    parts, size = [], 0
                    index = start
                    while size < limit + 64 and len(parts) < len(usable):
                        parts.append(usable[index])
                        size += len(usable[index].encode(codec)) + 1
                        index = (index + 1) % len(usable)
                    window = cut_window(separator.join(parts), codec, limit)
                    data = window.encode(codec)
                    if len(data) < MIN_BYTES:
                        continue
                    header = f"{language} {name} {','.join(map(str, pages))} {auto_select}\n"
                    out.write(header.encode("ascii"))
                    expected = window.encode("utf-8")
                    out.write(struct.pack("<I", len(data)) + data)
                    out.write(struct.pack("<I", len(expected)) + expected)
                    records += 1
    print(f"{records} windows in {output}")
    print("text from the Debian packages: " + " ".join(sorted(owning_packages(all_files))))


if __name__ == "__main__":
    main()
