# Makes an import library that binds every function of a system DLL at its
# first call, from the toolchain's ordinary import library of that DLL:
#   cmake -DNM=nm -DDLLTOOL=dlltool -DOBJCOPY=objcopy -DLIBRARY=libX.a -DDLL=X.dll -DSTDCALL=ON|OFF
#         -DOUTPUT=libX_late.a -P late_imports.cmake
# With STDCALL (32-bit Windows) the names carry their argument sizes (f@8),
# which the DLL's own names do not; OUTPUT.inc then lists each function with
# its size, for the stand-ins of common/late_imports.cpp (empty otherwise).
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
if(STDCALL)
  set(prefix "__imp__")
else()
  set(prefix "__imp_")
endif()
string(REGEX MATCHALL " I ${prefix}[^\n]+" found "${symbols}")
set(def "LIBRARY ${DLL}\nEXPORTS\n")
set(sizes "")
foreach(symbol IN LISTS found)
  string(REPLACE " I ${prefix}" "" name "${symbol}")
  string(APPEND def "${name}\n")
  if(STDCALL)
    # A name without a size is a cdecl function's: its caller gives its arguments back.
    if(name MATCHES "^([^@]+)@([0-9]+)$")
      string(APPEND sizes "{\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
    else()
      string(APPEND sizes "{\"${name}\", 0},\n")
    endif()
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no functions found in ${LIBRARY}")
endif()
file(WRITE ${OUTPUT}.def "${def}")
file(WRITE ${OUTPUT}.inc "${sizes}")
set(kill_at)
if(STDCALL)
  set(kill_at --kill-at)
endif()
# Made in its own folder, so that the library's descriptor is named after the
# file alone (__DELAY_IMPORT_DESCRIPTOR_libX_a), whatever the build's path:
# common/late_imports.cpp binds through it.
get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(file ${OUTPUT} NAME)
execute_process(COMMAND ${DLLTOOL} ${kill_at} --input-def ${file}.def --dllname ${DLL}
                        --output-delaylib ${file} WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
# Each function's member holds, in one code section, its jump stub (named
# after the function) and the thunk its slot points at until the first call
# binds it. The i686 linker drops the code section of an import library's
# member whose stub nobody calls by name, as happens to every function a
# header declares as imported (the call goes through the slot, __imp__f):
# the slot then points at nothing. So the section is marked as data under a
# name of its own, which that rule passes by; the linker still places it in
# .text by its name (.text$lazy), after the other code. Done for both
# architectures alike; the build checks every slot (check_late_imports.py).
execute_process(COMMAND ${OBJCOPY} --rename-section .text=.text$lazy,contents,alloc,load,readonly,data
                        ${file} WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
