# A host built against the installed package: installs the build into a
# temporary prefix, configures and builds examples/find-package-host with the
# cross toolchain and find_package, and runs it under Wine against Wine's
# notepad, which it must see decorated; and a program that links the hosting
# library from the same prefix.
#   cmake -DBUILD_DIR= -DWORK= -DSOURCE_DIR= -P example_test.cmake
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
set(prefix "${WORK}/prefix")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/find-package-host" -B "${WORK}/build"
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake"
    "-DCMAKE_PREFIX_PATH=${prefix}")
run(${CMAKE_COMMAND} --build "${WORK}/build")
set(program "${WORK}/build/find_package_host.exe")

# Linked through the import library, with the packaged DLL beside it.
run(i686-w64-mingw32-objdump -p "${program}")
if(NOT out MATCHES "DLL Name: vorlinthook.dll")
    message(FATAL_ERROR "find_package_host.exe does not import vorlinthook.dll")
endif()
file(SHA256 "${WORK}/build/vorlinthook.dll" copied)
file(SHA256 "${prefix}/bin/vorlinthook.dll" installed)
if(NOT copied STREQUAL installed)
    message(FATAL_ERROR "the DLL beside the example is not the installed one")
endif()

run("${CMAKE_CURRENT_LIST_DIR}/package/run-against-notepad.sh" wine "${program}")
message(STATUS "${out}")
if(NOT out MATCHES "hook command answered 0, caption query answered 1"
   OR NOT out MATCHES "released 0x[0-9a-f]+: caption query answered 0")
    message(FATAL_ERROR "notepad was not decorated and released:\n${out}")
endif()

# The hosting library from the same package links and loads the packaged DLL.
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/package/hosting-consumer" -B "${WORK}/hosting"
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake"
    "-DCMAKE_PREFIX_PATH=${prefix}")
run(${CMAKE_COMMAND} --build "${WORK}/hosting")
run(wine "${WORK}/hosting/hosting_consumer.exe" "Z:${prefix}/bin/vorlinthook.dll")
