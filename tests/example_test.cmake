# Hosts built against the installed package: installs the build into a
# temporary prefix and, with the cross toolchain of each width, configures
# and builds examples/find-package-host with find_package and runs it under
# Wine against Wine's 64-bit and 32-bit notepads, both of which it must
# decorate and release; and a program that links the library and the hosting
# library of that width from the same prefix. Runs in the 64-bit prefix.
#   cmake -DBUILD_DIR= -DWORK= -DSOURCE_DIR= [-DPREFIX=unpacked package] -P example_test.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 180)
    if(NOT rc EQUAL 0)
        string(REPLACE ";" " " line "${ARGN}")
        message(FATAL_ERROR "${line}: ${rc}\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
if(DEFINED PREFIX)  # an unpacked package, as a host receives it
    set(prefix "${PREFIX}")
else()
    set(prefix "${WORK}/prefix")
    run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
endif()

# width=toolchain=objdump=library of that width in the package
foreach(entry "32=mingw-i686=i686-w64-mingw32-objdump=bin/vorlinthook.dll"
              "64=mingw-x86_64=x86_64-w64-mingw32-objdump=bin/x64/vorlinthook64.dll")
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 width)
    list(GET entry 1 toolchain)
    list(GET entry 2 objdump)
    list(GET entry 3 library)
    get_filename_component(dll "${library}" NAME)
    set(build "${WORK}/build${width}")
    run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/find-package-host" -B "${build}"
        "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/${toolchain}.cmake"
        "-DCMAKE_PREFIX_PATH=${prefix}")
    run(${CMAKE_COMMAND} --build "${build}")
    set(program "${build}/find_package_host.exe")

    # A program of the toolchain's width, with the installed library of its
    # width beside it.
    run(${objdump} -f "${program}")
    if(width EQUAL 64 AND NOT out MATCHES "pei-x86-64" OR width EQUAL 32 AND NOT out MATCHES "pei-i386")
        message(FATAL_ERROR "find_package_host.exe of the ${width}-bit build is not ${width}-bit:\n${out}")
    endif()
    file(SHA256 "${build}/${dll}" copied)
    file(SHA256 "${prefix}/${library}" installed)
    if(NOT copied STREQUAL installed)
        message(FATAL_ERROR "the ${dll} beside the ${width}-bit example is not the installed one")
    endif()

    run("${CMAKE_CURRENT_LIST_DIR}/package/run-against-notepad.sh" wine "${program}")
    message(STATUS "${width}-bit example:\n${out}")
    foreach(notepad 32 64)
        if(NOT out MATCHES "decorated 0x[0-9a-f]+ \\(${notepad}-bit\\): hook command answered 0, caption query answered 1"
           OR NOT out MATCHES "released 0x[0-9a-f]+ \\(${notepad}-bit\\): caption query answered 0")
            message(FATAL_ERROR "the ${width}-bit example did not decorate and release the ${notepad}-bit notepad:\n${out}")
        endif()
    endforeach()

    # The library and the hosting library of that width, from the same package.
    run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/package/hosting-consumer"
        -B "${WORK}/hosting${width}"
        "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/${toolchain}.cmake"
        "-DCMAKE_PREFIX_PATH=${prefix}")
    run(${CMAKE_COMMAND} --build "${WORK}/hosting${width}")
    run(${objdump} -p "${WORK}/hosting${width}/hosting_consumer.exe")
    if(NOT out MATCHES "DLL Name: ${dll}")
        message(FATAL_ERROR "the ${width}-bit hosting_consumer.exe does not import ${dll}")
    endif()
    run(wine "${WORK}/hosting${width}/hosting_consumer.exe")
endforeach()
