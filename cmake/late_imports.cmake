# Makes an import library that binds every function of a system DLL at its
# first call, from the toolchain's ordinary import library of that DLL:
#   cmake -DNM=nm -DDLLTOOL=dlltool -DLIBRARY=libX.a -DDLL=X.dll -DSTDCALL=ON|OFF
#         -DOUTPUT=libX_late.a -P late_imports.cmake
# With STDCALL (32-bit Windows) the names carry their argument sizes (f@8),
# which the DLL's own names do not.
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
if(STDCALL)
  set(prefix "__imp__")
else()
  set(prefix "__imp_")
endif()
string(REGEX MATCHALL " I ${prefix}[^\n]+" found "${symbols}")
set(def "LIBRARY ${DLL}\nEXPORTS\n")
foreach(symbol IN LISTS found)
  string(REPLACE " I ${prefix}" "" name "${symbol}")
  string(APPEND def "${name}\n")
endforeach()
if(NOT found)
  message(FATAL_ERROR "no functions found in ${LIBRARY}")
endif()
file(WRITE ${OUTPUT}.def "${def}")
set(kill_at)
if(STDCALL)
  set(kill_at --kill-at)
endif()
execute_process(COMMAND ${DLLTOOL} ${kill_at} --input-def ${OUTPUT}.def --dllname ${DLL}
                        --output-delaylib ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
