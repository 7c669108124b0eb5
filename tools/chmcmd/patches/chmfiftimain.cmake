# Every change to chmfiftimain.pas, in the order they apply (patch() is
# build.cmake's).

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

# WriteHeader named code page 1252 and language 1033 whatever the file was;
# the index's words are in the code page of the file's language
# (htmlindexer.pas), and the header now names it and the language.
patch(chmfiftimain.pas "  FHeaderRec.WindowsCodePage := 1252;" "" "  FHeaderRec.WindowsCodePage := FWordList.CodePage;")
patch(chmfiftimain.pas "  FStream.WriteDWord(NtoLE(DWord(1033))); // LCID" "" "  FStream.WriteDWord(NtoLE(DWord(FWordList.LocaleID)));")

# TLeafNode.AddWord left out every word over 99 bytes, though an entry's
# length byte tells up to 254; the indexer cut longer words into pieces of 99
# bytes, so a word of 100 to 254 bytes typed whole found nothing. It now
# takes what that byte tells (htmlindexer.pas cuts at the same length).
patch(chmfiftimain.pas "  if Length(AWord.TheWord) > 99 then\n    Exit; // Maximum word length is 99" "" "  if Length(AWord.TheWord) > 254 then\n    Exit;")
