# The release package as a host receives it: tools/pack.sh makes the zip, and the
# unpacked files are checked: the expected files and no others, the DLL that
# the build checked, the project's version in every binary and in the package
# version file (for consumers of both widths), and both import libraries of
# each width linked against the header and run. Runs in the 64-bit prefix.
# The API reference is there, naming every function of both headers, and the
# bill of materials is valid against the CycloneDX schema (SCHEMA_DIR) and
# lists every file with its SHA-256 (tests/package/check_sbom.py).
#   cmake -DBUILD_DIR= -DWORK= -DSOURCE_DIR= -DVERSION= -DBUILT_DLL= -DBUILT_DLL64= -DPROBE=
#         -DEMULATOR= -DSCHEMA_DIR= -P package_test.cmake
# The policies of a project, as a consumer that reads the version file has them.
cmake_minimum_required(VERSION 3.20)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 120)
    if(NOT rc EQUAL 0)
        string(REPLACE ";" " " line "${ARGN}")
        message(FATAL_ERROR "${line}: ${rc}\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked")
run("${SOURCE_DIR}/tools/pack.sh" "${BUILD_DIR}" "${WORK}")
set(name vorlinthook-${VERSION}-win32)
if(NOT EXISTS "${WORK}/${name}.zip")
    file(GLOB made "${WORK}/*.zip")
    message(FATAL_ERROR "no ${name}.zip; made: ${made}")
endif()
# The checksum file beside it: "<sha256>  <file name>" for every archive.
file(SHA256 "${WORK}/${name}.zip" sum)
file(READ "${WORK}/SHA256SUMS" listed)
if(NOT listed MATCHES "(^|\n)${sum}  ${name}.zip\n")
    message(FATAL_ERROR "SHA256SUMS reads \"${listed}\", the zip's sum is ${sum}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${WORK}/${name}.zip"
    WORKING_DIRECTORY "${WORK}/unpacked" RESULT_VARIABLE rc)
set(root "${WORK}/unpacked/${name}")

# Exactly what a host needs, nothing of the build or the tests.
set(expected
    LICENSE README.md
    bin/vorlinthook.dll bin/vorlintbridge32.exe bin/vorlinthost.exe
    bin/x64/vorlinthook64.dll bin/x64/vorlintbridge64.exe bin/x64/vorlinthost.exe
    include/vorlinthook.h include/vorlinthosting.h
    lib/libvorlinthook.dll.a lib/vorlinthook.lib lib/libvorlinthosting.a
    lib/x64/libvorlinthook64.dll.a lib/x64/vorlinthook64.lib lib/x64/libvorlinthosting.a
    lib/cmake/vorlinthook/vorlinthookConfig.cmake
    lib/cmake/vorlinthook/vorlinthookConfigVersion.cmake
    vorlinthook.cdx.json docs/reference/index.html)
file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*")
# The README's pages and pictures (their links: Package.DocsLinks), and the
# reference's other pages (below).
list(FILTER found EXCLUDE REGEX "^docs/[^/]+\\.(png|md)$")
list(FILTER found EXCLUDE REGEX "^docs/reference/(.+/|)(.+\\.(html|css|js|png|svg))$")
if(EXISTS "${root}/docs/reference/index.html")
    list(APPEND found docs/reference/index.html)
endif()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "package holds:\n  ${found}\nexpected:\n  ${expected}")
endif()

# The reference: a page for each header, and every function they declare in it.
foreach(header vorlinthook vorlinthosting)
    if(NOT EXISTS "${root}/docs/reference/${header}_8h.html")
        message(FATAL_ERROR "the reference has no page of ${header}.h")
    endif()
    file(READ "${root}/docs/reference/${header}_8h.html" page)
    file(STRINGS "${SOURCE_DIR}/include/${header}.h" declarations
        REGEX "^[A-Za-z_][A-Za-z_ *]* (Talmor|Vorlint)[A-Za-z]+\\(")
    foreach(declaration IN LISTS declarations)
        string(REGEX MATCH "(Talmor|Vorlint)[A-Za-z]+\\(" function "${declaration}")
        string(REPLACE "(" "" function "${function}")
        if(NOT page MATCHES ">${function}</a>")
            message(FATAL_ERROR "the reference's page of ${header}.h does not show ${function}")
        endif()
    endforeach()
endforeach()
# The bill of materials: valid, complete and matching, and the same as the copy beside the zip.
run(/usr/bin/python3 "${CMAKE_CURRENT_LIST_DIR}/package/check_sbom.py" "${root}" "${SCHEMA_DIR}" "${VERSION}")
file(SHA256 "${root}/vorlinthook.cdx.json" inside)
file(SHA256 "${WORK}/${name}.cdx.json" beside)
if(NOT inside STREQUAL beside)
    message(FATAL_ERROR "${name}.cdx.json beside the zip is not the one in it")
endif()

# Dated at the commit, every archive in SHA256SUMS, and the symbols archive.
run("${SOURCE_DIR}/tests/package/archive_checks.sh" "${SOURCE_DIR}" "${WORK}" "${root}" "${BUILD_DIR}")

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

# The package version file: this version, and any older one of the same
# major, for consumers of either width.
foreach(pointer 4 8)
    set(CMAKE_SIZEOF_VOID_P ${pointer})
    foreach(asked IN ITEMS "${VERSION}" "${VERSION_MAJOR}.0")
        set(PACKAGE_FIND_VERSION "${asked}")
        string(REPLACE "." ";" parts "${asked}")
        list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
        unset(PACKAGE_VERSION_UNSUITABLE)
        include("${root}/lib/cmake/vorlinthook/vorlinthookConfigVersion.cmake")
        if(NOT PACKAGE_VERSION STREQUAL VERSION OR NOT PACKAGE_VERSION_COMPATIBLE
           OR PACKAGE_VERSION_UNSUITABLE)
            message(FATAL_ERROR "version file: ${PACKAGE_VERSION} for ${asked}, ${pointer}-byte pointers")
        endif()
    endforeach()
endforeach()

# Both import libraries of each width, linked as their linkers link: the MinGW
# one by MinGW's linker, the other by lld-link, which links like the Microsoft
# linker (and, like it for a 32-bit image, asks every object to be safe for
# /SAFESEH); each program is run on the packaged DLL of its width.
#   width=gcc=folder=library=kernel32 exports=lld-link machine and options=entry symbol
foreach(entry
        "32=i686-w64-mingw32-gcc=bin=vorlinthook=GetModuleHandleA@4 GetProcAddress@8=/machine:x86 /safeseh=_Check"
        "64=x86_64-w64-mingw32-gcc=bin/x64=vorlinthook64=GetModuleHandleA GetProcAddress=/machine:x64=Check")
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 width)
    list(GET entry 1 gcc)
    list(GET entry 2 folder)
    list(GET entry 3 dll)
    list(GET entry 4 kernel32)
    list(GET entry 5 machine)
    list(GET entry 6 symbol)
    string(REPLACE "bin" "lib" libs "${folder}")
    separate_arguments(machine)
    string(REPLACE " " "\n    " kernel32 "${kernel32}")
    set(link "${WORK}/link${width}")
    file(MAKE_DIRECTORY "${link}")
    file(COPY "${root}/${folder}/${dll}.dll" DESTINATION "${link}")
    run(${gcc} -O2 -ffreestanding -fno-asynchronous-unwind-tables
        -fno-stack-protector -I "${root}/include" -c "${CMAKE_CURRENT_LIST_DIR}/package/imports.c"
        -o "${link}/imports.obj")
    run(${gcc} -nostartfiles -Wl,-e,${symbol} "${link}/imports.obj"
        "${root}/${libs}/lib${dll}.dll.a" -lkernel32 -o "${link}/imports_mingw.exe")
    file(WRITE "${link}/kernel32.def" "LIBRARY kernel32.dll\nEXPORTS\n    ${kernel32}\n")
    if(width EQUAL 32)
        run(llvm-dlltool -m i386 -k -d "${link}/kernel32.def" -l "${link}/kernel32.lib")
    else()
        run(llvm-dlltool -m i386:x86-64 -d "${link}/kernel32.def" -l "${link}/kernel32.lib")
    endif()
    run(lld-link /nologo ${machine} /subsystem:console /entry:Check /nodefaultlib
        "${link}/imports.obj" "${root}/${libs}/${dll}.lib" "${link}/kernel32.lib"
        "/out:${link}/imports_msvc.exe")
    foreach(program IN ITEMS imports_mingw.exe imports_msvc.exe)
        execute_process(COMMAND ${EMULATOR} "${link}/${program}" RESULT_VARIABLE rc
            OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${width}-bit ${program}: import entry ${rc} is not its export\n${out}")
        endif()
    endforeach()
endforeach()
message(STATUS "${name}.zip: ${expected}")
