{ Searches a compiled help file with Free Pascal's own reader of the full-text
  index (TChmSearchReader.LookupWord, whole words). Usage: chm_lookup FILE
  WORDS, WORDS holding one word a line; prints, per word, the word on a line,
  then "<tab><page><tab><title>" for each page where it stands in a body or a
  title. }
program chm_lookup;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, chmreader, chmfiftimain;

procedure PrintHits(Reader: TChmReader; const Hits: TChmWLCTopicArray; Printed: TStrings);
var
  i: Integer;
  Page, Title: String;
begin
  for i := 0 to High(Hits) do
  begin
    Page := Reader.LookupTopicByID(Hits[i].TopicIndex, Title);
    if Page.StartsWith('/') then
      Delete(Page, 1, 1);
    if Printed.IndexOf(Page) < 0 then
    begin
      Printed.Add(Page);
      WriteLn(#9, Page, #9, Title);
    end;
  end;
end;

var
  Reader: TChmReader;
  Search: TChmSearchReader;
  Index: TMemoryStream;
  Words, Printed: TStringList;
  Hits, TitleHits: TChmWLCTopicArray;
  i: Integer;
begin
  Reader := TChmReader.Create(TFileStream.Create(ParamStr(1), fmOpenRead), True);
  Index := Reader.GetObject('/$FIftiMain');
  if Index = nil then
    Halt(2);
  Search := TChmSearchReader.Create(Index, True);
  Words := TStringList.Create;
  Words.LoadFromFile(ParamStr(2));
  Printed := TStringList.Create;
  for i := 0 to Words.Count-1 do
  begin
    if Words[i] = '' then
      Continue;
    WriteLn(Words[i]);
    TitleHits := nil;
    Hits := Search.LookupWord(Words[i], TitleHits, False);
    Printed.Clear;
    PrintHits(Reader, Hits, Printed);
    PrintHits(Reader, TitleHits, Printed);
  end;
  Printed.Free;
  Words.Free;
  Search.Free;
  Reader.Free;
end.
