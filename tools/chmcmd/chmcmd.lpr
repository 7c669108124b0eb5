{ The help compiler the program runs: the .hhp given last on the command line
  becomes the .chm its options name, relative to the working folder. Every
  complaint is printed with "Error:" or "Warning:" before it and makes the
  exit code 1, which is how the caller tells a failed compile;
  "--no-html-scan" leaves the pages' links unfollowed (the project lists every
  file). }
program chmcmd;

{$mode objfpc}{$H+}

uses
  { Threads for the compressor; the indexer converts page text through wide
    strings. }
  cthreads, cwstring, ctypes, Classes, SysUtils, chmfilewriter;

function sched_getaffinity(pid: cint; size: csize_t; mask: Pointer): cint; cdecl; external 'c';

{ The cores this process may run on, at least one: the compressor takes a
  thread each. }
function UsableCores: Integer;
var
  Mask: array[0..127] of Byte;
  I: Integer;
begin
  Result := 0;
  if sched_getaffinity(0, SizeOf(Mask), @Mask) = 0 then
    for I := 0 to High(Mask) do
      Inc(Result, PopCnt(Mask[I]));
  if Result < 1 then
    Result := 1;
end;

var
  Complained: Boolean = False;

procedure Report(Project: TChmProject; Kind: TChmProjectErrorKind; Msg: String; Detail: Integer = 0);
begin
  if Kind in [chmerror, chmwarning] then
    Complained := True;
  case Kind of
    chmerror: WriteLn('Error: ', Msg);
    chmwarning: WriteLn('Warning: ', Msg);
    chmnone: WriteLn(Msg);
  end;
end;

var
  Project: TChmProject;
  Output: TFileStream;
  ScanPages: Boolean;
  HhpFile: String;
  I: Integer;
begin
  ScanPages := True;
  HhpFile := '';
  for I := 1 to ParamCount do
    if ParamStr(I) = '--no-html-scan' then
      ScanPages := False
    else
      HhpFile := ParamStr(I);
  if (HhpFile = '') or not FileExists(HhpFile) then
  begin
    WriteLn('Error: can''t find the project file "', HhpFile, '"');
    Halt(1);
  end;
  Project := TChmProject.Create;
  try
    Project.OnError := @Report;
    Project.LoadFromHhp(HhpFile, False);
    { The writer's threads wait for good on a listed file it cannot open. }
    for I := 0 to Project.Files.Count - 1 do
      if not FileExists(ExtractFilePath(ExpandFileName(HhpFile)) + Project.Files[I]) then
      begin
        WriteLn('Error: can''t find the listed file "', Project.Files[I], '"');
        Halt(1);
      end;
    Project.ScanHtmlContents := ScanPages;
    Project.Cores := UsableCores;
    Output := TFileStream.Create(Project.OutputFileName, fmCreate);
    try
      Project.WriteChm(Output);
    finally
      Output.Free;
    end;
  finally
    Project.Free;
  end;
  if Complained then
    Halt(1);
end.
