# The release package as a host receives it: CPack makes the zip, and the
# unpacked files are checked: the expected files and no others, the DLL that
# the build checked, the project's version in every binary and in the package
# version file, and both import libraries linked against the header and run.
#   cmake -DBUILD_DIR= -DWORK= -DSOURCE_DIR= -DVERSION= -DBUILT_DLL= -DBUILT_DLL64= -DPROBE=
#         -DEMULATOR= -P package_test.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 120)
    if(NOT rc EQUAL 0)
        string(REPLACE ";" " " line "${ARGN}")
        message(FATAL_ERROR "${line}: ${rc}\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked" "${WORK}/link")
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
set(name vorlinthook-${VERSION}-win32)
if(NOT EXISTS "${WORK}/${name}.zip")
    file(GLOB made "${WORK}/*.zip")
    message(FATAL_ERROR "no ${name}.zip; made: ${made}")
endif()
# The checksum file beside it: "<sha256>  <file name>".
file(SHA256 "${WORK}/${name}.zip" sum)
file(READ "${WORK}/${name}.zip.sha256" listed)
if(NOT listed MATCHES "^${sum}  ${name}.zip")
    message(FATAL_ERROR "${name}.zip.sha256 reads \"${listed}\", the zip's sum is ${sum}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${WORK}/${name}.zip"
    WORKING_DIRECTORY "${WORK}/unpacked" RESULT_VARIABLE rc)
set(root "${WORK}/unpacked/${name}")

# Exactly what a host needs, nothing of the build or the tests.
set(expected
    LICENSE README.md
    bin/vorlinthook.dll bin/vorlinthost.exe
    bin/x64/vorlinthook64.dll bin/x64/vorlintbridge64.exe
    include/vorlinthook.h include/vorlinthosting.h
    lib/libvorlinthook.dll.a lib/vorlinthook.lib lib/libvorlinthosting.a
    lib/cmake/vorlinthook/vorlinthookConfig.cmake
    lib/cmake/vorlinthook/vorlinthookConfigVersion.cmake)
file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*")
list(FILTER found EXCLUDE REGEX "^docs/[^/]+\\.png$")  # the README's pictures
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "package holds:\n  ${found}\nexpected:\n  ${expected}")
endif()

# Each DLL is the one its build made and checked, byte for byte, and passes the checks.
foreach(pair "bin/vorlinthook.dll=${BUILT_DLL}" "bin/x64/vorlinthook64.dll=${BUILT_DLL64}")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 dll)
    list(GET pair 1 built_path)
    file(SHA256 "${root}/${dll}" packaged)
    file(SHA256 "${built_path}" built)
    if(NOT packaged STREQUAL built)
        message(FATAL_ERROR "the packaged ${dll} is not the checked build output")
    endif()
    run("${SOURCE_DIR}/tools/check-binary.sh" "${root}/${dll}")
endforeach()
file(SHA256 "${root}/include/vorlinthook.h" packaged)
file(SHA256 "${SOURCE_DIR}/include/vorlinthook.h" header)
if(NOT packaged STREQUAL header)
    message(FATAL_ERROR "the packaged header is not include/vorlinthook.h")
endif()

# Version resources of every binary in bin/, read by the system's version functions.
file(GLOB FILES "${root}/bin/*.dll" "${root}/bin/*.exe" "${root}/bin/x64/*.dll"
    "${root}/bin/x64/*.exe")
include("${CMAKE_CURRENT_LIST_DIR}/check_versions.cmake")

# The package version file: this version, and any older one of the same major.
set(CMAKE_SIZEOF_VOID_P 4)
foreach(asked IN ITEMS "${VERSION}" "${VERSION_MAJOR}.0")
    set(PACKAGE_FIND_VERSION "${asked}")
    string(REPLACE "." ";" parts "${asked}")
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    include("${root}/lib/cmake/vorlinthook/vorlinthookConfigVersion.cmake")
    if(NOT PACKAGE_VERSION STREQUAL VERSION OR NOT PACKAGE_VERSION_COMPATIBLE
       OR PACKAGE_VERSION_UNSUITABLE)
        message(FATAL_ERROR "version file: ${PACKAGE_VERSION} for ${asked}")
    endif()
endforeach()
set(PACKAGE_FIND_VERSION "${VERSION}")
set(CMAKE_SIZEOF_VOID_P 8)
include("${root}/lib/cmake/vorlinthook/vorlinthookConfigVersion.cmake")
if(NOT PACKAGE_VERSION_UNSUITABLE)
    message(FATAL_ERROR "version file accepts a 64-bit consumer of a 32-bit library")
endif()

# Both import libraries, linked as their linkers link: the MinGW one by
# MinGW's linker, the other by lld-link, which links like the Microsoft linker
# (and, like it for a 32-bit image, asks every object to be safe for /SAFESEH).
set(link "${WORK}/link")
file(COPY "${root}/bin/vorlinthook.dll" DESTINATION "${link}")
run(i686-w64-mingw32-gcc -O2 -ffreestanding -fno-asynchronous-unwind-tables
    -fno-stack-protector -I "${root}/include" -c "${CMAKE_CURRENT_LIST_DIR}/package/imports.c"
    -o "${link}/imports.obj")
run(i686-w64-mingw32-gcc -nostartfiles -Wl,-e,_Check "${link}/imports.obj"
    "${root}/lib/libvorlinthook.dll.a" -lkernel32 -o "${link}/imports_mingw.exe")
file(WRITE "${link}/kernel32.def"
    "LIBRARY kernel32.dll\nEXPORTS\n    GetModuleHandleA@4\n    GetProcAddress@8\n")
run(llvm-dlltool -m i386 -k -d "${link}/kernel32.def" -l "${link}/kernel32.lib")
run(lld-link /nologo /machine:x86 /safeseh /subsystem:console /entry:Check /nodefaultlib
    "${link}/imports.obj" "${root}/lib/vorlinthook.lib" "${link}/kernel32.lib"
    "/out:${link}/imports_msvc.exe")
foreach(program IN ITEMS imports_mingw.exe imports_msvc.exe)
    execute_process(COMMAND ${EMULATOR} "${link}/${program}" RESULT_VARIABLE rc
        OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${program}: import entry ${rc} is not its export\n${out}")
    endif()
endforeach()
message(STATUS "${name}.zip: ${expected}")
