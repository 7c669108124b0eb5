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
patch(chmfiftimain.pas "    FBlockStream.WriteDWord(0) // placeholder to write free space in when block is full" ""
      "    FBlockStream.WriteWord(0) { the free space, written when the node is full }")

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
