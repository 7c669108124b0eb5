# Builds the help compiler into OUTPUT: the chm units of the Free Pascal
# sources (SOURCE) are copied into WORK, the scan is taken out of the
# full-text indexer's TIndexedWord.GetDocument there, and DRIVER is compiled
# with FPC. Whatever fails, the build goes on without OUTPUT and the program
# runs the packaged chmcmd.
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
set(indexer ${WORK}/src/htmlindexer.pas)
file(READ ${indexer} text)
# GetDocument looks for the page among all the pages the word was on so far,
# always in vain: the indexer takes the pages one at a time and the current
# one is the cached one, so a word on D pages costs D*D/2 steps. Without the
# scan, a page that is not the cached one is new to the word.
set(scan "  for i := 0 to High(FDocuments) do\n    if FDocuments[i].FDocumentIndex = TopicIndexNum then\n      Exit(FDocuments[i]);\n")
string(FIND "${text}" "${scan}" at)
if(at EQUAL -1)
  message(WARNING "The scan of TIndexedWord.GetDocument is not in ${indexer}: the packaged chmcmd will be used")
  return()
endif()
string(REPLACE "${scan}" "  { A page that is not the cached one is new to the word. }\n" text "${text}")
file(WRITE ${indexer} "${text}")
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
