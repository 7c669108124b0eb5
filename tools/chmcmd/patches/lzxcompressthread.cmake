# Every change to lzxcompressthread.pas, in the order they apply (patch() is
# build.cmake's).

# TLZXMasterThread.Execute waits for the compressing threads with Sleep(0),
# which keeps a core busy that one of them could use.
patch(lzxcompressthread.pas "      Sleep(0);" "" "      Sleep(1);")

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
