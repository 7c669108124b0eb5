# Every change to htmlindexer.pas, in the order they apply (patch() is
# build.cmake's).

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
  same place, joined as this indexer always made it ("obrien"). A word
  stands in UTF-8 and, at the same place, in the code page of the file's
  language where that holds it, as the viewers that read the file in its
  code page look it up. The index takes words of at most MaxWordBytes bytes,
  as much as an entry's length byte tells: a longer word is taken as pieces
  of whole characters up to that length, one after the other at places of
  their own, each found by itself; its code page form, when too long, as the
  forms of those pieces. A word's body entry holds the pages where it stands
  in the title too, so a reader that stops at the word's first entry, the
  body's, finds every page. Every word but a title's last takes a place. }
procedure TIndexedWordList.EatWords ( Words: String; IsTitle: Boolean ) ;
const
  MaxWordBytes = 254;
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

  procedure AddAt(const AWord: String; APlace: Integer);
  begin
    AddPlace(AWord, False, APlace);
    if IsTitle then
      AddPlace(AWord, True, APlace);
  end;

  { Adds AWord (UTF-8) and its code page form from the current place on; the
    count of places it takes. }
  function AddPieces(const AWord: String): Integer;
  var
    From, Cut: Integer;
    Piece, Held: String;
  begin
    Held := '';
    if HasWide then
      Held := InCodePage(AWord);
    if (Held <> '') and (Length(Held) <= MaxWordBytes) then
    begin
      AddAt(Held, FWordCount);
      Held := '';
    end;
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
      AddAt(Piece, FWordCount + Result);
      if Held <> '' then
        AddAt(InCodePage(Piece), FWordCount + Result);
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

# DecodedText and AnsiCodePageOf are in the interface for chmwriter.pas,
# which decodes the binary index's names and writes the titles with them (see
# its patches).
patch(htmlindexer.pas "\nimplementation\nuses unicodedata;" "" [=[
{ Text (UTF-8) with its character references decoded. }
function DecodedText(const Text: String): String;

{ The ANSI code page of a locale's system texts. }
function AnsiCodePageOf(Locale: LongWord): Word;

implementation
uses unicodedata;]=])

# The index held its words in UTF-8 alone, while the file declares its
# language's code page and the viewers look words up in it (Windows' viewer
# and KchmViewer decode the words by it, xchm compares them as Latin-1 bytes,
# chmlib's callers pass the query in it): no word outside ASCII was found.
# The word list is told the file's language (LocaleID), and EatWords puts
# every word that code page holds in the index in it too; the index header
# names that code page and language (chmfiftimain.pas). A character's bytes in
# the code page are those the titles are written with, looked up once.
patch(htmlindexer.pas "    FTopicIndex: Integer;\n" "" [=[    FTopicIndex: Integer;
    FLocaleID: LongWord;
    FCodePage: Word;
    { Per character of the BMP its bytes in FCodePage: 0 not looked up yet, a
      byte, a lead byte over a trail byte, or $FFFF for none. }
    FCodePageBytes: array of Word;
]=])
patch(htmlindexer.pas "    procedure EatWords(Words: String; IsTitle: Boolean);\n" "" [=[
    procedure EatWords(Words: String; IsTitle: Boolean);
    procedure SetLocaleID(ALocaleID: LongWord);
    function InCodePage(const AWord: String): String;
]=])
patch(htmlindexer.pas "    property Words[AWord: String; IsTitle: Boolean] : TIndexedWord read AddGetWord;\n" "" [=[
    property Words[AWord: String; IsTitle: Boolean] : TIndexedWord read AddGetWord;
    property LocaleID: LongWord read FLocaleID write SetLocaleID;
    property CodePage: Word read FCodePage;
]=])
patch(htmlindexer.pas "function defaultindexedword" "" [=[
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

procedure TIndexedWordList.SetLocaleID(ALocaleID: LongWord);
begin
  FLocaleID := ALocaleID;
  FCodePage := AnsiCodePageOf(ALocaleID);
  FCodePageBytes := nil;
  SetLength(FCodePageBytes, $10000);
end;

{ AWord (UTF-8) in the code page, '' when the code page lacks one of its
  characters or no language was given. None of the ANSI code pages holds a
  character past the BMP. }
function TIndexedWordList.InCodePage(const AWord: String): String;
var
  P, E, Q: PChar;
  CodePoint: Cardinal;
  Bytes: Word;
  Wide: UnicodeChar;
  Converted: RawByteString;
begin
  if FCodePage = 0 then
    Exit('');
  SetLength(Result, Length(AWord));
  P := PChar(AWord);
  E := P + Length(AWord);
  Q := PChar(Result);
  while P < E do
  begin
    Inc(P, NextCodePoint(P, CodePoint));
    if CodePoint > $FFFF then
      Exit('');
    Bytes := FCodePageBytes[CodePoint];
    if Bytes = 0 then
    begin
      Wide := UnicodeChar(CodePoint);
      Converted := '';
      widestringmanager.Unicode2AnsiMoveProc(@Wide, Converted, FCodePage, 1);
      { The conversion gives "?" for a character it lacks. }
      if (Length(Converted) = 1) and ((Converted[1] <> '?') or (CodePoint = Ord('?'))) then
        Bytes := Ord(Converted[1])
      else if Length(Converted) = 2 then
        Bytes := Ord(Converted[1]) shl 8 or Ord(Converted[2])
      else
        Bytes := $FFFF;
      FCodePageBytes[CodePoint] := Bytes;
    end;
    if Bytes = $FFFF then
      Exit('');
    if Bytes > $FF then
    begin
      Q^ := Chr(Bytes shr 8);
      Inc(Q);
    end;
    Q^ := Chr(Bytes and $FF);
    Inc(Q);
  end;
  SetLength(Result, Q - PChar(Result));
end;

function defaultindexedword]=])

# AddGetWord lower-cased each word's ASCII letters, and CompareProcObj ordered
# the words by CompareText, which takes them for capitals: a code page of two
# bytes a character has ASCII bytes in its characters' second bytes, so words
# lost their bytes, and two words that differ only there were one. The words
# come lower-cased (EatWords) and keep their bytes; they are ordered as the
# readers compare when they walk down the index, bytes with ASCII letters in
# lower case (strcasecmp, Free Pascal's reader's ChmCompareText), and words
# equal so by their bytes.
patch(htmlindexer.pas "  AWord := LowerCase(AWord);\n {$ifdef userb}" "" " {$ifdef userb}")
patch(htmlindexer.pas "Function CompareProcObj(Node1, Node2: Pointer): integer;" "" [=[
function CompareWords(const A, B: String): Integer;
var
  i, Shorter: Integer;
  CharA, CharB: Byte;
begin
  Shorter := Length(A);
  if Length(B) < Shorter then
    Shorter := Length(B);
  for i := 1 to Shorter do
  begin
    CharA := Ord(A[i]);
    CharB := Ord(B[i]);
    if CharA in [Ord('A')..Ord('Z')] then
      Inc(CharA, 32);
    if CharB in [Ord('A')..Ord('Z')] then
      Inc(CharB, 32);
    if CharA <> CharB then
      Exit(Integer(CharA) - Integer(CharB));
  end;
  Result := Length(A) - Length(B);
  if Result = 0 then
    Result := CompareStr(A, B);
end;

Function CompareProcObj(Node1, Node2: Pointer): integer;]=])
patch(htmlindexer.pas "  Result := CompareText(n1.theword, n2.theword);" "" "  Result := CompareWords(n1.theword, n2.theword);")
