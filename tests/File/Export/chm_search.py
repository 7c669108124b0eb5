# Searches a compiled help file as chmlib's readers do, through pychm's search
# (whole words; it stops at a word's first entry in the index). Usage:
# chm_search.py [--titles] FILE WORDS, WORDS holding one word a line; prints,
# per word, the word on a line, then "\t<page>\t<title>" for each page found
# (in titles only with --titles).
import struct
import sys

try:
    import chm.chm
    import chm.extra
except ImportError:
    sys.exit("chm_search.py needs the python3-chm package")

# extra.py uses struct without importing it.
chm.extra.struct = struct

args = sys.argv[1:]
titles_only = args[0] == "--titles"
if titles_only:
    args = args[1:]
help_file = chm.chm.CHMFile()
if not help_file.LoadCHM(args[0]):
    sys.exit("cannot open " + args[0])
out = sys.stdout.buffer
with open(args[1], "rb") as words:
    for word in words.read().split(b"\n"):
        if not word:
            continue
        _, hits = chm.extra.search(help_file.file, word, 1, 1 if titles_only else 0)
        out.write(word + b"\n")
        for title, page in sorted(hits.items(), key=lambda hit: hit[1]):
            out.write(b"\t" + page.lstrip(b"/") + b"\t" + title + b"\n")
