# Searches a compiled help file as chmlib's readers do, through pychm's search
# (whole words; it stops at a word's first entry in the index). Usage:
# chm_search.py FILE WORDS [titles]: WORDS holds one word a line; prints, per
# word, the word on a line, then "\t<page>\t<title>" for each page it finds.
# Exit status 3 when pychm is missing.
import struct
import sys

try:
    import chm.chm
    import chm.extra
except ImportError:
    sys.exit(3)

# extra.py uses struct without importing it.
chm.extra.struct = struct

help_file = chm.chm.CHMFile()
if not help_file.LoadCHM(sys.argv[1]):
    sys.exit(2)
titles_only = len(sys.argv) > 3 and sys.argv[3] == "titles"
out = sys.stdout.buffer
with open(sys.argv[2], "rb") as words:
    for word in words.read().split(b"\n"):
        if not word:
            continue
        _, hits = chm.extra.search(help_file.file, word, 1, 1 if titles_only else 0)
        out.write(word + b"\n")
        for title, page in sorted(hits.items(), key=lambda hit: hit[1]):
            out.write(b"\t" + page + b"\t" + title + b"\n")
