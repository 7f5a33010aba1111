# Script mode: makes the delay-load import library of one system library
# from MinGW-w64's ordinary import library, which names every export.
#   cmake -DNM=... -DDLLTOOL=... -DIMPORT_LIB=.../libuser32.a -DDLL=user32.dll
#         -DDEF=.../user32.def -DOUT=.../libuser32_delay.a -DX86=ON|OFF
#         -P delay_import_lib.cmake
# Only functions are taken (an export with a code thunk beside its __imp_
# pointer); data exports stay with the ordinary library. 32-bit x86 names
# carry the C prefix underscore and stdcall's @N: the .def file keeps @N and
# dlltool's --kill-at imports the undecorated name, as the system exports it.
foreach(var NM DLLTOOL IMPORT_LIB DLL DEF OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "delay_import_lib.cmake: ${var} not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} ${IMPORT_LIB} OUTPUT_VARIABLE symbols
                ERROR_QUIET RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} ${IMPORT_LIB} failed")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")

set(pointers "")
set(thunks "")
foreach(line IN LISTS lines)
  if(line MATCHES " I __imp_([^ ]+)$")
    list(APPEND pointers "${CMAKE_MATCH_1}")
  elseif(line MATCHES " T ([^ ]+)$")
    list(APPEND thunks "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(def "LIBRARY \"${DLL}\"\nEXPORTS\n")
set(count 0)
list(REMOVE_DUPLICATES pointers)
foreach(name IN LISTS pointers)
  list(FIND thunks "${name}" at)
  if(at EQUAL -1)
    continue()  # data, or the library's own bookkeeping symbols
  endif()
  if(X86 AND name MATCHES "^_")
    # One prefix underscore only: comctl32's own "_TrackMouseEvent" keeps
    # its name. (REGEX REPLACE would strip every leading one.)
    string(SUBSTRING "${name}" 1 -1 name)
  endif()
  string(APPEND def "${name}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no functions found in ${IMPORT_LIB}")
endif()
file(WRITE ${DEF} "${def}")

set(kill_at "")
if(X86)
  set(kill_at --kill-at)
endif()
execute_process(COMMAND ${DLLTOOL} --input-def ${DEF} --dllname ${DLL}
                        --output-delaylib ${OUT} ${kill_at}
                RESULT_VARIABLE dlltool_result)
if(NOT dlltool_result EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed for ${DLL}")
endif()
