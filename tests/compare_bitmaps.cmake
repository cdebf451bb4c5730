# Runs the bitmap generator into OUT and compares every file with COMMITTED.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "bmpgen failed: ${result}")
endif()
foreach(name start_fill stop_fill start_left stop_left start_arrow stop_arrow)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.bmp
        ${COMMITTED}/${name}.bmp RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${name}.bmp differs from what bmpgen makes")
    endif()
endforeach()
