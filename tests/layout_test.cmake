# The rooms' check on the sources as they are, and on copies of them with one
# fault planted each, which it must find.
#   cmake -DROOT=<source folder> -DWORK=<scratch folder> -P layout_test.cmake
set(check ${ROOT}/tools/check-layout.py)
execute_process(COMMAND python3 ${check} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the sources break the rooms' rules")
endif()

# Each case: the file written into the copy, the line appended to it, what
# the check must say.
set(cases
    "button/geometry.cpp|#include \"button/paint.h\"|circle: button/geometry -> button/paint"
    "button/geometry.cpp|#include \"subclass/window_proc.h\"|button/geometry (button) climbs to subclass/window_proc (procedures)"
    "subclass/registry.cpp|#include \"access/access_service.h\"|subclass/registry (record) climbs to access/access_service (access)"
    "button/system_menu.cpp|#include \"subclass/registry.h\"|button/system_menu (button) looks the record up outside its room's doors"
    "access/title_bar_object.cpp|#include \"subclass/registry.h\"|access/title_bar_object (access) looks the record up outside its room's doors"
    "attic/stray.cpp|#include \"core/trace.h\"|attic/stray: in no room")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    list(GET parts 2 expected)
    file(REMOVE_RECURSE ${WORK})
    file(COPY ${ROOT}/src/ DESTINATION ${WORK})
    file(APPEND ${WORK}/${file} "\n${line}\n")
    execute_process(COMMAND python3 ${check} --src ${WORK} RESULT_VARIABLE status
        OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(FIND "${out}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "planted in ${file}: ${line}\nexpected \"${expected}\", got:\n${out}")
    endif()
    message("found, as planted in ${file}: ${expected}")
endforeach()
file(REMOVE_RECURSE ${WORK})
