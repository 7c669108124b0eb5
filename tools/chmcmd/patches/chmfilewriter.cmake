# Every change to chmfilewriter.pas, in the order they apply (patch() is
# build.cmake's).

# TChmProject passes its Cores to the writer only once the last file is in,
# after the compression has begun on one core.
patch(chmfilewriter.pas "  Writer.Execute;" "" "  Writer.Cores := FCores;\n  Writer.Execute;")
