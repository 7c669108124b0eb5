# Builds the help compiler into OUTPUT: the chm units of the Free Pascal
# sources (SOURCE) are copied into WORK, changed there as each patch in
# patches/ says, and DRIVER is compiled with FPC. Whatever fails, the build
# goes on without OUTPUT and the program runs the packaged chmcmd.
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

# Each unit's patches are in patches/<unit>.cmake; the units are patched one
# after the other, each unit's patches in their file's order.
file(GLOB patch_files ${CMAKE_CURRENT_LIST_DIR}/patches/*.cmake)
foreach(patch_file ${patch_files})
  include(${patch_file})
endforeach()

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
