# Every change to chmwriter.pas, in the order they apply (patch() is
# build.cmake's).

# WriteListChunk took the first listing chunk for the first one while the
# header still said 0, so it wrote chunk 0 there and then chunk 1 over it:
# readers that walk the listing from the header's first chunk (chmlib's
# chm_enumerate) missed every file of chunk 0.
patch(chmwriter.pas "    if HeaderSection1.FirstPMGLChunkIndex <= 0 then\n" "" "    if LastListIndex < 0 then\n")

# TChmWriter.AddTopic stored a page's title (the pages are UTF-8) as it came,
# while the help file gives its system texts in the ANSI code page of the
# language it declares, and viewers decode them by it: every title outside
# ASCII read wrong. A title is now stored in that code page; a character the
# code page does not hold becomes "?". (AnsiCodePageOf is htmlindexer.pas's.)
patch(chmwriter.pas "function TChmWriter.AddTopic(" "" [=[
{ Text (UTF-8) in the ANSI code page of Locale. }
function InAnsiCodePage(const Text: AnsiString; Locale: LongWord): AnsiString;
var
  Wide: UnicodeString;
  Bytes: RawByteString;
begin
  Wide := UTF8Decode(Text);
  Bytes := '';
  widestringmanager.Unicode2AnsiMoveProc(PUnicodeChar(Wide), Bytes, AnsiCodePageOf(Locale), Length(Wide));
  { Retagged, not converted again, when it becomes the result. }
  SetCodePage(Bytes, DefaultSystemCodePage, False);
  Result := Bytes;
end;

function TChmWriter.AddTopic(]=])
patch(chmwriter.pas "    ATitle :=StringReplace(Atitle, '&x27;', '', [rfReplaceAll]);\n    anurl:=" "" [=[
    ATitle :=StringReplace(Atitle, '&x27;', '', [rfReplaceAll]);
    ATitle := InAnsiCodePage(ATitle, LocaleID);
    anurl:=]=])

# AppendBinaryIndexFromSiteMap took the index's names, which the .hhk holds in
# the ANSI code page of the file's language, for UTF-8 when it made the
# binary index's UTF-16 keys, so every letter past ASCII of a Russian or a
# Chinese index became "?" in viewers that read that index; and it kept their
# character references, so "List<T>" stood there as "List&lt;T&gt;". They are
# now read in the code page the titles are written in, references decoded.
patch(chmwriter.pas "procedure TChmWriter.AppendBinaryIndexFromSiteMap(" "" [=[{ A name of the sitemaps, which hold the ANSI code page of Locale and
  character references, as it reads. }
function FromAnsiCodePage(const Text: AnsiString; Locale: LongWord): UnicodeString;
var
  Wide: UnicodeString;
  Bytes: RawByteString;
begin
  Wide := '';
  widestringmanager.Ansi2UnicodeMoveProc(PChar(Text), AnsiCodePageOf(Locale), Wide, Length(Text));
  Bytes := UTF8Encode(Wide);
  { Retagged, not converted, on the way into DecodedText and back. }
  SetCodePage(Bytes, DefaultSystemCodePage, False);
  Result := UTF8Decode(DecodedText(Bytes));
end;

procedure TChmWriter.AppendBinaryIndexFromSiteMap(]=])
patch(chmwriter.pas "      key  :=Item.Text;" "" "      key  := FromAnsiCodePage(Item.Text, LocaleID);")
# The keys' StringReplace went through the locale's code page and back, which
# in the C locale left "?" of every letter past ASCII.
patch(chmwriter.pas "   str:=StringReplace(str, '&x27;', '', [rfReplaceAll]);" "" "   str:=UnicodeStringReplace(str, '&x27;', '', [rfReplaceAll]);")
patch(chmwriter.pas "CombineWithChildren(llItem,Str+', '+llitem.text," "" "CombineWithChildren(llItem,Str+', '+FromAnsiCodePage(llitem.text, LocaleID),")

# The full-text index is written in the code page of the file's language
# too (htmlindexer.pas): its word list is told the language before the first
# page is indexed.
patch(chmwriter.pas "procedure TChmWriter.WriteInternalFilesBefore;\nbegin\n" "" [=[
procedure TChmWriter.WriteInternalFilesBefore;
begin
  FIndexedFiles.LocaleID := LocaleID;
]=])
