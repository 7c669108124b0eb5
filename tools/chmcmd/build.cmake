# Builds the help compiler into OUTPUT: the chm units of the Free Pascal
# sources (SOURCE) are copied into WORK, changed there as each patch below
# says, and DRIVER is compiled with FPC. Whatever fails, the build goes on
# without OUTPUT and the program runs the packaged chmcmd.
# Usage: cmake -DFPC=... -DSOURCE=... -DDRIVER=... -DWORK=... -DOUTPUT=... -P build.cmake
file(REMOVE ${OUTPUT})
file(REMOVE_RECURSE ${WORK})
file(GLOB units ${SOURCE}/*.pas ${SOURCE}/*.inc)
if(NOT units)
  message(WARNING "No Free Pascal chm units in ${SOURCE}: the packaged chmcmd will be used")
  return()
endif()
file(COPY ${units} ${DRIVER} DESTINATION ${WORK}/src)
file(MAKE_DIRECTORY ${WORK}/units)

# In WORK/src/unit, replaces the text from start up to (not including) end by
# new; with end "" it replaces start itself. A patch whose text is not there
# clears patched.
set(patched TRUE)
function(patch unit start end new)
  set(path ${WORK}/src/${unit})
  file(READ ${path} text)
  string(FIND "${text}" "${start}" from)
  if(end STREQUAL "")
    string(LENGTH "${start}" length)
  elseif(NOT from EQUAL -1)
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${end}" length)
  endif()
  if(from EQUAL -1 OR length EQUAL -1)
    message(WARNING "\"${start}\" is not in ${path} as expected")
    set(patched FALSE PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${from} head)
  math(EXPR to "${from} + ${length}")
  string(SUBSTRING "${text}" ${to} -1 tail)
  file(WRITE ${path} "${head}${new}${tail}")
endfunction()

# TIndexedWord.GetDocument looks for the page among all the pages the word
# was on so far, always in vain: the indexer takes the pages one at a time and
# the current one is the cached one, so a word on D pages costs D*D/2 steps.
patch(htmlindexer.pas [=[  for i := 0 to High(FDocuments) do
    if FDocuments[i].FDocumentIndex = TopicIndexNum then
      Exit(FDocuments[i]);
]=] "" [=[  { A page that is not the cached one is new to the word. }
]=])

# TIndexDocument.AddWordIndex grows a word's places in a page ten at a time,
# so a word that stands N times in one page costs N*N/20 copies.
patch(htmlindexer.pas "  SetLength(WordIndex, Length(WordIndex)+GrowSpeed);" "" [=[
  { Doubling keeps the copies in step with the places. }
  SetLength(WordIndex, 2*Length(WordIndex)+GrowSpeed);]=])

# TIndexedWordList.EatWords cut each word with Copy(PChar, ...), which makes
# a string of the whole rest of the page first, so a page of N words cost N*N
# steps; and it took only ASCII letters into words. Words are now runs of
# letters, marks and digits of any script (so a run of CJK ideographs is one
# word), lower-cased and stored in UTF-8, as the pages are written. It took
# the text as the page holds it, so character references were words ("&nbsp;"
# the word "nbsp", "O&#39;Brien" the words "o", "39" and "brien"), and so were
# the titles that search results show: the text is now decoded first.
patch(htmlindexer.pas "implementation\n" "" [=[implementation
uses unicodedata;

{ The code point of the UTF-8 character at P and its length in bytes; a byte
  that starts no character is one character U+FFFD. }
function NextCodePoint(P: PChar; out CodePoint: Cardinal): Integer;
var
  Lead: Byte;
  i: Integer;
begin
  Lead := Ord(P^);
  CodePoint := Lead;
  if Lead < $80 then
    Exit(1);
  if (Lead and $E0) = $C0 then
  begin
    Result := 2;
    CodePoint := Lead and $1F;
  end
  else if (Lead and $F0) = $E0 then
  begin
    Result := 3;
    CodePoint := Lead and $0F;
  end
  else if (Lead and $F8) = $F0 then
  begin
    Result := 4;
    CodePoint := Lead and $07;
  end
  else
  begin
    CodePoint := $FFFD;
    Exit(1);
  end;
  { A zero byte ends the loop as any byte that continues no character. }
  for i := 1 to Result-1 do
  begin
    if (Ord(P[i]) and $C0) <> $80 then
    begin
      CodePoint := $FFFD;
      Exit(1);
    end;
    CodePoint := (CodePoint shl 6) or (Ord(P[i]) and $3F);
  end;
  if CodePoint > $10FFFF then
    CodePoint := $FFFD;
end;

procedure PutCodePoint(var P: PChar; CodePoint: Cardinal);
begin
  if CodePoint < $80 then
    P^ := Chr(CodePoint)
  else if CodePoint < $800 then
  begin
    P^ := Chr($C0 or (CodePoint shr 6));
    Inc(P);
    P^ := Chr($80 or (CodePoint and $3F));
  end
  else if CodePoint < $10000 then
  begin
    P^ := Chr($E0 or (CodePoint shr 12));
    Inc(P);
    P^ := Chr($80 or ((CodePoint shr 6) and $3F));
    Inc(P);
    P^ := Chr($80 or (CodePoint and $3F));
  end
  else
  begin
    P^ := Chr($F0 or (CodePoint shr 18));
    Inc(P);
    P^ := Chr($80 or ((CodePoint shr 12) and $3F));
    Inc(P);
    P^ := Chr($80 or ((CodePoint shr 6) and $3F));
    Inc(P);
    P^ := Chr($80 or (CodePoint and $3F));
  end;
  Inc(P);
end;

{ Letters, marks and decimal digits of any script; in ASCII the text is
  lower-cased already. }
function IsWordCharacter(CodePoint: Cardinal): Boolean;
begin
  if CodePoint < $80 then
    Result := Chr(CodePoint) in ['a'..'z', '0'..'9', #01]
  else
    Result := GetProps(CodePoint)^.Category <= UGC_DecimalNumber;
end;

{ AWord with every character outside ASCII lower-cased; a lower-case
  character takes at most twice the bytes of its capital. }
function LowerWord(const AWord: String): String;
var
  P, E, Q: PChar;
  Len: Integer;
  CodePoint, Lower: Cardinal;
begin
  SetLength(Result, 2*Length(AWord));
  P := PChar(AWord);
  E := P + Length(AWord);
  Q := PChar(Result);
  while P < E do
  begin
    Len := NextCodePoint(P, CodePoint);
    Lower := 0;
    if CodePoint >= $80 then
      Lower := Cardinal(GetProps(CodePoint)^.SimpleLowerCase);
    if Lower <> 0 then
      PutCodePoint(Q, Lower)
    else
    begin
      Move(P^, Q^, Len);
      Inc(Q, Len);
    end;
    Inc(P, Len);
  end;
  SetLength(Result, Q - PChar(Result));
end;

{ Text with its character references decoded: the numeric ones and the
  named ones pages are commonly written with, "&nbsp;" a plain space. A
  reference of an unknown name stays as it is. No reference is shorter than
  its character in UTF-8, so the text does not grow. }
function DecodedText(const Text: String): String;
const
  Names: array[0..25] of String = ('amp', 'lt', 'gt', 'quot', 'apos', 'nbsp',
    'copy', 'reg', 'trade', 'hellip', 'mdash', 'ndash', 'lsquo', 'rsquo',
    'ldquo', 'rdquo', 'laquo', 'raquo', 'euro', 'pound', 'yen', 'cent', 'sect',
    'deg', 'times', 'middot');
  CodePoints: array[0..25] of Cardinal = (38, 60, 62, 34, 39, 32,
    $A9, $AE, $2122, $2026, $2014, $2013, $2018, $2019,
    $201C, $201D, $AB, $BB, $20AC, $A3, $A5, $A2, $A7,
    $B0, $D7, $B7);
  LongestReference = 10; { "&#x10FFFF;" }
var
  P, E, Q, R: PChar;
  Name: String;
  CodePoint: Cardinal;
  Digit, Base, i: Integer;
begin
  if Pos('&', Text) = 0 then
    Exit(Text);
  SetLength(Result, Length(Text));
  P := PChar(Text);
  E := P + Length(Text);
  Q := PChar(Result);
  while P < E do
  begin
    CodePoint := 0;
    R := P + 1;
    if P^ = '&' then
    begin
      while (R < E) and (R - P < LongestReference) and not (R^ in [';', '&']) do
        Inc(R);
      if (R < E) and (R^ = ';') and (R > P + 1) then
        SetString(Name, P + 1, R - P - 1)
      else
        Name := '';
      if (Length(Name) > 1) and (Name[1] = '#') then
      begin
        Base := 10;
        i := 2;
        if Name[2] in ['x', 'X'] then
        begin
          Base := 16;
          i := 3;
        end;
        if i > Length(Name) then
          CodePoint := $110000;
        while (i <= Length(Name)) and (CodePoint <= $10FFFF) do
        begin
          case Name[i] of
            '0'..'9': Digit := Ord(Name[i]) - Ord('0');
            'a'..'f': Digit := Ord(Name[i]) - Ord('a') + 10;
            'A'..'F': Digit := Ord(Name[i]) - Ord('A') + 10;
          else
            Digit := Base;
          end;
          if Digit >= Base then
            CodePoint := $110000
          else
            CodePoint := CodePoint*Cardinal(Base) + Cardinal(Digit);
          Inc(i);
        end;
        if CodePoint > $10FFFF then
          CodePoint := 0
        else if (CodePoint = 0) or ((CodePoint >= $D800) and (CodePoint <= $DFFF)) then
          CodePoint := $FFFD;
      end
      else
        for i := 0 to High(Names) do
          if Names[i] = Name then
            CodePoint := CodePoints[i];
    end;
    if CodePoint = 0 then
    begin
      Q^ := P^;
      Inc(Q);
      Inc(P);
    end
    else
    begin
      PutCodePoint(Q, CodePoint);
      P := R + 1;
    end;
  end;
  SetLength(Result, Q - PChar(Result));
end;

]=])
patch(htmlindexer.pas "  EatWords(Text, FInTitle and not FInBody);" "" "  EatWords(DecodedText(Text), FInTitle and not FInBody);")
patch(htmlindexer.pas "procedure TIndexedWordList.EatWords" "function defaultindexedword" [=[
{ A word is a run of word characters; a number keeps its points and a word
  the apostrophes within it. A word with apostrophes stands in the index as
  the page shows it ("o'brien", as a reader's search is typed) and, at the
  same place, joined as this indexer always made it ("obrien"). The index
  takes words of at most MaxWordBytes bytes: a longer word is taken as pieces
  of whole characters up to that length, one after the other at places of
  their own, so that a search cut at that length finds the page. A word's
  body entry holds the pages where it stands in the title too, so a reader
  that stops at the word's first entry, the body's, finds every page. Every
  word but a title's last takes a place. }
procedure TIndexedWordList.EatWords ( Words: String; IsTitle: Boolean ) ;
const
  MaxWordBytes = 99;
var
  WordPtr, WordStart, WordEnd: PChar;
  InWord, IsNumberWord, EndsWord, HasWide: Boolean;
  CodePoint: Cardinal;
  Len: Integer;

  procedure AddPlace(const AWord: String; ATitle: Boolean; APlace: Integer);
  var
    Doc: TIndexDocument;
  begin
    Doc := AddGetWord(AWord, ATitle).DocumentTopic[FTopicIndex];
    { A title's last word and the body's first share a place. }
    if (Doc.NumberOfIndexEntries = 0) or (Doc.IndexEntry[Doc.NumberOfIndexEntries-1] <> APlace) then
      Doc.AddWordIndex(APlace);
  end;

  { Adds AWord from the current place on; the count of places it takes. }
  function AddPieces(const AWord: String): Integer;
  var
    From, Cut: Integer;
    Piece: String;
  begin
    From := 1;
    Result := 0;
    repeat
      Cut := From + MaxWordBytes;
      if Cut > Length(AWord) then
        Cut := Length(AWord) + 1
      else
        while (Ord(AWord[Cut]) and $C0) = $80 do
          Dec(Cut);
      Piece := Copy(AWord, From, Cut - From);
      AddPlace(Piece, False, FWordCount + Result);
      if IsTitle then
        AddPlace(Piece, True, FWordCount + Result);
      Inc(Result);
      From := Cut;
    until From > Length(AWord);
  end;

  procedure TakeWord(IsLast: Boolean);
  var
    WordName: String;
    WordStop: PChar;
    Places: Integer;
  begin
    WordStop := WordPtr;
    while WordStop[-1] = '''' do
      Dec(WordStop);
    SetString(WordName, WordStart, WordStop-WordStart);
    if HasWide then
      WordName := LowerWord(WordName);
    Places := AddPieces(WordName);
    if Pos('''', WordName) > 0 then
      AddPieces(StringReplace(WordName, '''', '', [rfReplaceAll]));
    Inc(FWordCount, Places - 1);
    if not (IsLast and IsTitle) then
      Inc(FWordCount);
    InWord := False;
  end;

begin
  if IsTitle then
    FDocTitle := Words;
  Words := LowerCase(Words);
  { A typographic apostrophe (U+2019), as word processors put it, is taken
    for the one a search is typed with. }
  Words := StringReplace(Words, #$E2#$80#$99, '''', [rfReplaceAll]);
  WordPtr := PChar(Words);
  WordEnd := WordPtr + Length(Words);
  InWord := False;
  IsNumberWord := False;
  HasWide := False;
  WordStart := WordPtr;
  while WordPtr < WordEnd do
  begin
    Len := NextCodePoint(WordPtr, CodePoint);
    EndsWord := not IsWordCharacter(CodePoint);
    if EndsWord and InWord then
      EndsWord := not ((IsNumberWord and (WordPtr^ = '.')) or (WordPtr^ = ''''));
    if InWord and EndsWord then
      TakeWord(False)
    else if not InWord and not EndsWord then
    begin
      InWord := True;
      WordStart := WordPtr;
      IsNumberWord := WordPtr^ in ['0'..'9'];
      HasWide := False;
    end;
    if Len > 1 then
      HasWide := True;
    Inc(WordPtr, Len);
  end;
  if InWord then
    TakeWord(True);
end;

]=])

# CompareProcObj put a word's title entry before its body entry, and
# chmlib's search stops at a word's first entry: it found a word only in
# titles. The body entry, which holds the title pages too (EatWords), now
# comes first; a search of titles only passes over it to the title entry.
patch(htmlindexer.pas "    Result := ord(n2.IsTitle)-ord(n1.IsTitle);" "" "    Result := ord(n1.IsTitle)-ord(n2.IsTitle);")

# TLeafNode.WriteWLCEntries writes each document delta, place count and place
# delta as a scale-and-root code that WriteScaleRootInt builds in a DWord. A
# value of N bits takes 2N - root bits (root + 1 below 2^root), so with the
# fixed roots 1, 1 and 4 a page from 65,536 on, a word standing 65,536 times
# in a page or a place from 262,144 on lost its top bits. The roots are now
# the least that fits the largest value into 32 bits; the header holds them,
# and readers decode with them.
patch(chmfiftimain.pas [=[    FHeaderRec.DocIndexRootSize := 1;
    FHeaderRec.CodeCountRootSize := 1;
    FHeaderRec.LocationCodeRootSize := 4;
]=] "" [=[    SetRootSizes(FWordList, FHeaderRec);
]=])
patch(chmfiftimain.pas "procedure TChmSearchWriter.ProcessWords;" "" [=[
type
  TLargestCodes = record
    Document, Count, Place: DWord;
  end;
  PLargestCodes = ^TLargestCodes;

procedure TakeLargestCodes(AWord: TIndexedWord; State: Pointer);
var
  Largest: PLargestCodes;
  Doc: TIndexDocument;
  i: Integer;
begin
  Largest := PLargestCodes(State);
  for i := 0 to AWord.DocumentCount-1 do
  begin
    Doc := AWord.GetLogicalDocument(i);
    if DWord(Doc.DocumentIndex) > Largest^.Document then
      Largest^.Document := Doc.DocumentIndex;
    if DWord(Doc.NumberOfIndexEntries) > Largest^.Count then
      Largest^.Count := Doc.NumberOfIndexEntries;
    { The places of a word in a page ascend: the last is the largest. }
    if (Doc.NumberOfIndexEntries > 0) and
       (DWord(Doc.IndexEntry[Doc.NumberOfIndexEntries-1]) > Largest^.Place) then
      Largest^.Place := Doc.IndexEntry[Doc.NumberOfIndexEntries-1];
  end;
end;

{ The least root, at least AMinimum, that codes every value up to ALargest in
  32 bits. Values stay below 2^31 (they are Integers), so it stays below 31. }
function RootSizeFor(ALargest: DWord; AMinimum: Integer): Byte;
var
  Bits: Integer;
begin
  Bits := 0;
  while ALargest <> 0 do
  begin
    Inc(Bits);
    ALargest := ALargest shr 1;
  end;
  if 2*Bits - 32 > AMinimum then
    Result := 2*Bits - 32
  else
    Result := AMinimum;
end;

procedure SetRootSizes(AWords: TIndexedWordList; var AHeader: TFiftiMainHeader);
var
  Largest: TLargestCodes;
begin
  Largest.Document := 0;
  Largest.Count := 0;
  Largest.Place := 0;
  AWords.ForEach(@TakeLargestCodes, @Largest);
  AHeader.DocIndexRootSize := RootSizeFor(Largest.Document, 1);
  AHeader.CodeCountRootSize := RootSizeFor(Largest.Count, 1);
  AHeader.LocationCodeRootSize := RootSizeFor(Largest.Place, 4);
end;

procedure TChmSearchWriter.ProcessWords;]=])

# TIndexNode.Flush began each index node after the first of its level with
# four bytes, where an index node's header is the two of its free space, so
# readers took those nodes' entries two bytes off: in an index over three
# levels deep (some 70,000 pages) whole runs of words were not found.
# chmlib's search (and the viewers built on it) reads an index node below the
# root from the offset, not the first entry, where the entry that led to it
# stood in its parent. So such a node now begins with filler entries up to
# that offset, whose words (empty, or of bytes 1) sort before every word and
# which every other reader passes over. For the room: a node whose children
# are index nodes is filled to half, and a node keeps room for the filler
# its parent's fill calls for.
patch(chmfiftimain.pas "  TIndexNode = class(TFIftiNode)\n" "" [=[
  TIndexNode = class(TFIftiNode)
    FEntryStart: DWord; { where ChildIsFull wrote its last entry }
    FOverIndexNodes: Boolean;
]=])
patch(chmfiftimain.pas "function TIndexNode.GuessIfCanHold" "procedure TIndexNode.ChildIsFull" [=[
{ Moves the entries of ABlock (an index node up to its Position) to start at
  AEntryStart, filling the room with entries that lead where its first does. }
procedure PadToEntry(ABlock: TMemoryStream; AEntryStart: DWord);
var
  Used, Fill, Child: DWord;
  Data: PByte;
  i: Integer;
begin
  { Each entry of the parent takes at least 8 bytes: Fill is 0 or 8 on. }
  if AEntryStart <= 2 then
    Exit;
  Used := ABlock.Position;
  Fill := AEntryStart - 2;
  if ABlock.Size < Used + Fill then
    ABlock.Size := Used + Fill;
  Data := PByte(ABlock.Memory);
  { An entry: its word's length plus one, the count shared, the word, the
    child's offset, a zero word. }
  Child := PDWord(@Data[3 + Data[2]])^;
  Move(Data[2], Data[2 + Fill], Used - 2);
  ABlock.Position := 2;
  while Fill >= 16 do
  begin
    ABlock.WriteByte(1);
    ABlock.WriteByte(0);
    ABlock.WriteDWord(Child);
    ABlock.WriteWord(0);
    Dec(Fill, 8);
  end;
  ABlock.WriteByte(Fill - 7);
  ABlock.WriteByte(0);
  for i := 1 to Fill - 8 do
    ABlock.WriteByte(1);
  ABlock.WriteDWord(Child);
  ABlock.WriteWord(0);
  ABlock.Position := Used + AEntryStart - 2;
end;

function TIndexNode.GuessIfCanHold ( AWord: String ) : Boolean;
var
  Offset: Byte;
  Limit: DWord;
begin
  { A parent's entries then end before the middle, so its children's fillers
    take at most half a node. }
  if FOverIndexNodes then
    Limit := FIFTI_NODE_SIZE div 2
  else
  begin
    Limit := FIFTI_NODE_SIZE;
    if (ParentNode <> nil) and (ParentNode.FBlockStream.Position > 2) then
      Dec(Limit, ParentNode.FBlockStream.Position - 2);
  end;
  Result := FBlockStream.Position + 8 + Length(AdjustedWord(AWord, Offset, FLastWord)) < Limit;
end;

]=])
patch(chmfiftimain.pas "  NewWord := AdjustedWord(AWord, Offset, FLastWord);\n" "" [=[
  FEntryStart := FBlockStream.Position;
  NewWord := AdjustedWord(AWord, Offset, FLastWord);
]=])
patch(chmfiftimain.pas "procedure TIndexNode.Flush" "{ TChmSearchReader }" [=[
procedure TIndexNode.Flush ( NewBlockNeeded: Boolean ) ;
var
  RemSize: DWord;
begin
  if NewBlockNeeded and (ParentNode = nil) then
  begin
    ParentNode := TIndexNode.Create(FWriteStream);
    OwnsParentNode := True;
    TIndexNode(ParentNode).FOverIndexNodes := True;
  end;
  if ParentNode <> nil then
  begin
    ParentNode.ChildIsFull(FLastWord, FWriteStream.Position);
    PadToEntry(FBlockStream, TIndexNode(ParentNode).FEntryStart);
  end;
  RemSize := RemainingSpace;
  FillRemainingSpace;
  FBlockStream.Position := 0;
  FBlockStream.WriteWord(NtoLE(Word(RemSize)));
  FBlockStream.Position := 0;
  FWriteStream.CopyFrom(FBlockStream, FIFTI_NODE_SIZE);
  FBlockStream.Position := 0;
  FLastWord := '';
  if NewBlockNeeded then
    FBlockStream.WriteWord(0) { the free space, written when the node is full }
  else if ParentNode <> nil then
    ParentNode.Flush(NewBlockNeeded);
end;

]=])

# WriteListChunk took the first listing chunk for the first one while the
# header still said 0, so it wrote chunk 0 there and then chunk 1 over it:
# readers that walk the listing from the header's first chunk (chmlib's
# chm_enumerate) missed every file of chunk 0.
patch(chmwriter.pas "    if HeaderSection1.FirstPMGLChunkIndex <= 0 then\n" "" "    if LastListIndex < 0 then\n")

# TChmProject passes its Cores to the writer only once the last file is in,
# after the compression has begun on one core.
patch(chmfilewriter.pas "  Writer.Execute;" "" "  Writer.Cores := FCores;\n  Writer.Execute;")
# TLZXMasterThread.Execute waits for the compressing threads with Sleep(0),
# which keeps a core busy that one of them could use.
patch(lzxcompressthread.pas "      Sleep(0);" "" "      Sleep(1);")

# TChmWriter.AddTopic stored a page's title (the pages are UTF-8) as it came,
# while the help file gives its system texts in the ANSI code page of the
# language it declares, and viewers decode them by it: every title outside
# ASCII read wrong. A title is now stored in that code page; a character the
# code page does not hold becomes "?".
patch(chmwriter.pas "function TChmWriter.AddTopic(" "" [=[
{ The ANSI code page of a locale's system texts. }
function AnsiCodePageOf(Locale: LongWord): Word;
begin
  case Locale and $3FF of
    $04: if (Locale = $0804) or (Locale = $1004) then Result := 936 else Result := 950;
    $11: Result := 932;
    $12: Result := 949;
    $02, $19, $22, $23, $2F: Result := 1251;
    $08: Result := 1253;
    $1F: Result := 1254;
    $0D: Result := 1255;
    $01, $20, $29: Result := 1256;
    $25, $26, $27: Result := 1257;
    $2A: Result := 1258;
    $1E: Result := 874;
    $05, $0E, $15, $18, $1A, $1B, $1C, $24: Result := 1250;
  else
    Result := 1252;
  end;
end;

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
patch(htmlindexer.pas "\nimplementation\nuses unicodedata;" "" [=[
{ Text (UTF-8) with its character references decoded. }
function DecodedText(const Text: String): String;

implementation
uses unicodedata;]=])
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

# TLZXMasterThread.Execute handed each worker its first block and only then put
# it on the busy list, without the lock under which the main thread takes
# finished blocks. So a worker done early could be taken off the list before
# it was put on (the master then waited for good), and the main thread asked
# whether data remained while the master was reading the next file, reading a
# stream the master had just freed: about one compile in sixty ended with an
# access violation (exit code 217) on a busy machine. The first fills now hold
# that lock.
patch(lzxcompressthread.pas [=[    if QueueThread(Thread) then
      FBusyThreads.Add(Thread);
]=] "" [=[    Lock;
    try
      if QueueThread(Thread) then
        FBusyThreads.Add(Thread);
    finally
      UnLock;
    end;
]=])

if(NOT patched)
  message(WARNING "The Free Pascal chm units differ from those the patches expect: the packaged chmcmd will be used")
  return()
endif()
get_filename_component(name ${DRIVER} NAME)
execute_process(COMMAND ${FPC} -O2 -Fu${WORK}/src -FU${WORK}/units -o${WORK}/chmcmd ${WORK}/src/${name}
                RESULT_VARIABLE code OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/chmcmd)
  message(WARNING "fpc failed (${code}): the packaged chmcmd will be used\n${log}")
  return()
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${WORK}/chmcmd ${OUTPUT})
